/*
 * Plays the time-trial loop through in a headless world: a lobby button loads a map and starts the
 * run, then a win, a restart or a panel button moves on to another scene. The managers that carry
 * the run come with the lobby, outlive each map load and are gone once the main menu is reached. A
 * requested scene switch happens at the end of a frame, so direct calls are followed by a Step
 * before the scene is checked, while Tap steps its own two frames.
 */
#include <gtest/gtest.h>

#include "game/core/GameFloor.h"
#include "game/levels/Game.h"
#include "game/levels/Lobby.h"
#include "game/levels/Timer.h"
#include "game/levels/UIManger.h"
#include "tests/game/levels/TimeTrialWorld.h"

using game::levels::Game;
using game::levels::Timer;
using game::levels::UIManger;

namespace {

struct Panels {
    bool game, dead, win;
    bool operator==(const Panels&) const = default;
};
// GoogleTest prints through this operator, so a failed comparison names each panel instead of
// dumping bytes.
std::ostream& operator<<(std::ostream& o, const Panels& p) {
    return o << "game " << p.game << ", dead " << p.dead << ", win " << p.win;
}
// Reads through UIManger::Instance unchecked, so it may be called only while the managers exist,
// not after the switch to the main menu.
Panels Shown() {
    const UIManger& ui = *UIManger::Instance;
    return {ui.gameUI->activeSelf(), ui.deadUI->activeSelf(), ui.winUI->activeSelf()};
}

// The lobby, then a tap on its "Map 1" button (screen pixels of a 1280 x 720 screen).
void PlayMap1FromTheLobby(levelstest::TimeTrialWorld& w) {
    w.Load("TimeTrialLobby");
    w.Step();
    w.Tap(340, 320);
}

}  // namespace

TEST(TimeTrialLoop, AMapButtonLoadsTheMapAndStartsTheRunOnThePersistentManagers) {
    levelstest::TimeTrialWorld w;
    w.Load("TimeTrialLobby");
    w.Step();
    Game* game = Game::Instance;
    ASSERT_NE(game, nullptr);
    EXPECT_FALSE(game->playing());
    EXPECT_TRUE(game->gameObject().persistent());

    w.Tap(340, 320);
    EXPECT_EQ(w.scene(), "Map1");
    EXPECT_EQ(Game::Instance, game);  // the lobby's managers came along
    EXPECT_TRUE(game->playing());
    EXPECT_FALSE(game->done());
    EXPECT_EQ(Shown(), (Panels{true, false, false}));
    // Thirty frames of 1/60 s are half a second of run time; the bound of 0.4 leaves some slack.
    w.Step(30);
    EXPECT_GT(Timer::Instance->GetTimer(), 0.4f);
}

TEST(TimeTrialLoop, WinningFreezesTheRunAndNextMapWalksTheBuildListBackToTheMainMenu) {
    levelstest::TimeTrialWorld w;
    PlayMap1FromTheLobby(w);
    Game& game = *Game::Instance;
    // Locked and hidden beforehand, so that the cursor checks below show what Win changed.
    w.input->SetCursorLocked(true);
    w.input->SetCursorVisible(false);

    game.Win();
    EXPECT_FALSE(game.playing());
    EXPECT_TRUE(game.done());
    EXPECT_FLOAT_EQ(w.timeScale(), 0.05f);
    EXPECT_FALSE(w.input->cursorLocked());
    EXPECT_TRUE(w.input->cursorVisible());
    EXPECT_EQ(Shown(), (Panels{true, false, false}));  // Win itself leaves the panels alone

    game.NextMap();
    // NextMap restores the time scale at once, before the frame that switches the scene.
    EXPECT_FLOAT_EQ(w.timeScale(), 1);
    w.Step();
    EXPECT_EQ(w.scene(), "Map2");
    EXPECT_TRUE(game.playing());
    EXPECT_FALSE(game.done());

    game.Win();
    UIManger::Instance->WinUI(true);
    game.NextMap();  // Map2 is the last scene of the build
    w.Step();
    EXPECT_EQ(w.scene(), "MainMenu");
    // The run state belongs to the world's GameFloor, so it can still be read after the managers
    // are gone.
    const auto& run = game::core::GameFloor::Of(*w.world).run;
    EXPECT_FALSE(run.playing);
    EXPECT_TRUE(run.done);  // the main menu does not clear it
    EXPECT_FLOAT_EQ(w.timeScale(), 1);
    // The loop's managers went with it: no panel of theirs over the menu.
    EXPECT_EQ(Game::Instance, nullptr);
    EXPECT_EQ(UIManger::Instance, nullptr);
}

TEST(TimeTrialLoop, RestartReloadsTheActiveSceneByNameAndStartsAgain) {
    levelstest::TimeTrialWorld w;
    PlayMap1FromTheLobby(w);
    Game& game = *Game::Instance;
    w.Step(60);
    // One object added and one taken away: only a real reload both drops the litter and brings the
    // goal back.
    w.world->CreateObject("Litter");
    w.world->Destroy(*w.Find("Milk"));
    UIManger::Instance->DeadUI(true);
    w.world->time().SetTimeScale(0);

    game.RestartGame();
    EXPECT_FLOAT_EQ(w.timeScale(), 1);
    EXPECT_EQ(Timer::Instance->GetTimer(), 0);
    w.Step();
    EXPECT_EQ(w.scene(), "Map1");
    EXPECT_EQ(w.Find("Litter"), nullptr);
    EXPECT_NE(w.Find("Milk"), nullptr);
    EXPECT_TRUE(game.playing());
    EXPECT_EQ(Shown(), (Panels{true, false, false}));
}

TEST(TimeTrialLoop, AnEmptyMapNameDoesNothing) {
    levelstest::TimeTrialWorld w;
    w.Load("TimeTrialLobby");
    w.Step();
    engine::core::CallOp(*w.world->FindObjectOfType<game::levels::Lobby>(), "LoadMap", std::string());
    // Without this frame the check below would pass even if a switch had been requested.
    w.Step();
    EXPECT_EQ(w.scene(), "TimeTrialLobby");
    EXPECT_FALSE(Game::Instance->playing());
}

TEST(TimeTrialLoop, ThePanelButtonsDriveTheLoop) {
    levelstest::TimeTrialWorld w;
    PlayMap1FromTheLobby(w);
    Game& game = *Game::Instance;
    game.Win();
    UIManger::Instance->WinUI(true);  // as the goal does
    w.Tap(340, 400);                  // "Next map"
    EXPECT_EQ(w.scene(), "Map2");
    EXPECT_TRUE(game.playing());
    EXPECT_EQ(Shown(), (Panels{true, false, false}));

    UIManger::Instance->DeadUI(true);  // as the player's death or pause does
    w.Tap(790, 400);                   // "Main menu"
    EXPECT_EQ(w.scene(), "MainMenu");
    EXPECT_FALSE(game::core::GameFloor::Of(*w.world).run.playing);
    EXPECT_EQ(UIManger::Instance, nullptr) << "the loop's panels went with it";
}

TEST(TimeTrialLoop, ReEnteringAManagedSceneKeepsOneSetOfManagers) {
    levelstest::TimeTrialWorld w;
    w.Load("TimeTrialLobby");
    w.Step();
    Game* game = Game::Instance;
    ASSERT_NE(game, nullptr);
    // Each load of the lobby could bring another set; the same pointer and the counts of one show
    // that the first set stays and no second one remains.
    for (int i = 0; i < 3; ++i) {
        w.Load("TimeTrialLobby");
        w.Step();
    }
    EXPECT_EQ(Game::Instance, game);
    EXPECT_EQ(w.world->FindObjectsOfType<Game>().size(), 1u);
    EXPECT_EQ(w.world->FindObjectsOfType<UIManger>().size(), 1u);
}
