// Routes a player takes through the real scenes: menus, the lobby, maps, pause and death.
#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include "engine/core/FieldCodecs.h"
#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Text.h"
#include "game/audio/AudioManager.h"
#include "game/core/GameFloor.h"
#include "game/levels/Game.h"
#include "game/levels/Lobby.h"
#include "game/levels/Timer.h"
#include "game/levels/UIManger.h"
#include "game/player/PlayerMovement.h"
#include "game/player/SlowmoEffect.h"
#include "tests/game/maps/HeadlessGame.h"

namespace mapstest {
namespace {

using game::levels::Game;
using game::levels::Timer;
using game::levels::UIManger;
using game::player::PlayerMovement;

// Simulated seconds per frame, so the frame counts below convert directly: 30 frames are 0.6 s of
// game time.
constexpr float kDt = 0.02f;

// Each test gets a fresh headless game, and its steps have an order: ToMap1 looks for the Lobby
// object, so ToLobby comes first, and ToMenu needs a Game::Instance from an earlier scene. The
// To... helpers return void because a failing ASSERT_ leaves with a bare return; that ends the
// helper only, and the calling test carries on.
class Route : public ::testing::Test {
protected:
    engine::core::World& world() { return *game.world; }
    void Frames(int n) {
        for (int i = 0; i < n; ++i) world().Step(kDt);
    }
    std::string scene() { return world().scenes().activeSceneName(); }
    // Input commands counted from the next frame ("0 tap Cancel").
    void Script(const std::string& line) {
        // The count is read when the script is set, so call this right before the Frames that
        // should consume it; frames stepped in between would use up the script's first numbers.
        const auto next = static_cast<std::int64_t>(world().time().frameCount);
        game.input->SetScript(engine::input::InputScript::Parse(testutil::ShiftedLines(line, next), "route"));
    }
    void ToLobby() {
        world().scenes().LoadScene("TimeTrialLobby");
        // LoadScene is a request, unlike the LoadNow used elsewhere, so frames have to pass before
        // the active scene is checked.
        Frames(2);
        ASSERT_EQ(scene(), "TimeTrialLobby");
    }
    void ToMap1() {
        auto* lobby = world().FindObjectOfType<game::levels::Lobby>();
        ASSERT_NE(lobby, nullptr);
        // Runs the op by its name, as a scene binding would, with the map's name as the argument.
        ASSERT_TRUE(engine::core::CallOp(*lobby, "LoadMap", std::string("Map1")));
        Frames(2);
        ASSERT_EQ(scene(), "Map1");
    }
    void ToMenu() {
        ASSERT_NE(Game::Instance, nullptr);
        Game::Instance->MainMenu();
        Frames(2);
        ASSERT_EQ(scene(), "MainMenu");
    }
    // Checks that a manager exists, that its object is active, and that it still knows the
    // "Button" sound. The caller's `where` goes into each message, since one test calls this at
    // many points.
    void ExpectLiveSoundRegistry(const char* where) {
        auto* sounds = Audio::AudioManager::Instance;
        ASSERT_NE(sounds, nullptr) << where;
        EXPECT_TRUE(sounds->gameObject().activeInHierarchy()) << where;
        EXPECT_NE(sounds->Find("Button"), nullptr) << where;
    }

    HeadlessGame game;
};

TEST_F(Route, EveryScenePlaysSoundAfterAnyRouteThroughTheMenu) {
    world().scenes().LoadNow("MainMenu");
    Frames(1);
    ExpectLiveSoundRegistry("first menu");
    // The second round enters the lobby from a menu that was itself reached through a map, so
    // whatever persisted from the first round is present when the scenes load again.
    for (int round = 0; round < 2; ++round) {
        ToLobby();
        ExpectLiveSoundRegistry("lobby");
        ToMap1();
        ExpectLiveSoundRegistry("map");
        ToMenu();
        ExpectLiveSoundRegistry("menu");
    }
}

TEST_F(Route, ASceneBoundToItsOwnManagersCopyReachesTheRunningOne) {
    ToLobby();
    Game* running = Game::Instance;
    // Precondition for the rest: only a persistent object outlives the scene load below, where it
    // meets the new copy.
    ASSERT_TRUE(running->gameObject().persistent());
    // A scene that brings its own managers and a button bound to that copy's loop.
    world().scenes().LoadNowFromJson(
        {{"objects",
          {{{"prefab", "Managers"}, {"id", "mine"}},
           {{"name", "Next"},
            {"components", {{{"type", "Button"}, {"onClick", {{{"target", "#mine"}, {"op", "EndGame"}}}}}}}}}}},
        "Custom");
    Frames(1);
    EXPECT_EQ(Game::Instance, running) << "the scene's copy gave way";
    // Set to true first, so that the false read at the end can only come from EndGame having
    // reached this very object.
    running->SetPlaying(true);
    auto* button = world().Find("Next")->GetComponent<engine::ui::Button>();
    ASSERT_TRUE(button->onClick.front().Invoke()) << "the binding reaches the running copy";
    EXPECT_FALSE(running->playing());
}

// Win is called directly, with no goal reached, and PlayerTest is then loaded by way of the menu.
// If the finished state of the won run leaked through, the new player would ignore the forward
// input.
TEST_F(Route, AWonRunDoesNotFreezeTheNextPlayer) {
    ToLobby();
    ToMap1();
    Game::Instance->Win();
    ToMenu();
    world().scenes().LoadScene("PlayerTest");
    Frames(2);
    ASSERT_NE(PlayerMovement::Instance, nullptr);
    const common::Vec3 start = PlayerMovement::Instance->transform().position();
    // Forward is held for all 40 frames, 0.8 s, in which the player has to get more than one unit
    // from the start.
    Script("0-40 axis Vertical 1");
    Frames(40);
    EXPECT_GT((PlayerMovement::Instance->transform().position() - start).magnitude(), 1)
        << "the player moves";
}

// No lobby is visited, so the map has to start the run itself. After 30 frames 0.6 s have passed;
// asking for only 0.3 leaves room for a start that takes some frames.
TEST_F(Route, AMapOpenedDirectlyStartsItsRun) {
    world().scenes().LoadNow("Map1");
    Frames(30);
    ASSERT_NE(Game::Instance, nullptr);
    EXPECT_TRUE(Game::Instance->playing());
    EXPECT_GT(Timer::Instance->GetTimer(), 0.3f);
}

TEST_F(Route, PauseTogglesWithResumeOrTheSameButtonAndThePanelSaysWhich) {
    ToLobby();
    ToMap1();
    Frames(5);
    auto& ui = *UIManger::Instance;
    auto& run = game::core::GameFloor::Of(world()).run;
    // The first pass resumes through the panel's Resume, the second with another Cancel. That
    // second tap arrives while timeScale is 0, so input must still be read when game time stands
    // still.
    for (bool resumeByButton : {true, false}) {
        Script("0 tap Cancel");
        Frames(2);
        ASSERT_TRUE(run.paused);
        EXPECT_TRUE(ui.deadUI->activeSelf());
        EXPECT_EQ(ui.deadHeading->text, "Paused");
        EXPECT_TRUE(ui.resumeButton->activeSelf());
        EXPECT_EQ(world().time().timeScale, 0);
        if (resumeByButton) {
            ui.Resume();
        } else {
            Script("0 tap Cancel");
        }
        Frames(2);
        EXPECT_FALSE(run.paused);
        EXPECT_FALSE(ui.deadUI->activeSelf());
        EXPECT_GT(world().time().timeScale, 0.5f);
    }
    // Death reuses the pause panel with another heading and no resume button. No frame is stepped
    // before the checks, so KillPlayer has to update the panel and stop the timer within the call.
    PlayerMovement::Instance->KillPlayer();
    EXPECT_TRUE(ui.deadUI->activeSelf());
    EXPECT_EQ(ui.deadHeading->text, ui.deathText);
    EXPECT_FALSE(ui.resumeButton->activeSelf());
    EXPECT_TRUE(Timer::Instance->stop);
}

TEST_F(Route, OnATouchScreenThePauseButtonAlsoResumes) {
    ToLobby();
    ToMap1();
    game.input->SetTouchControlsEnabled(true);
    Frames(2);
    auto& run = game::core::GameFloor::Of(world()).run;
    // The first tap must pause and the second must resume. The button's position is looked up anew
    // each time, so it also has to be listed while the pause panel is open.
    for (bool expectPaused : {true, false}) {
        common::Vec2 at;
        for (const auto& b : game.input->touchControls().buttons())
            if (b.button == engine::input::VirtualButton::Cancel) at = b.area.centre;
        ASSERT_GT(at.x, 0) << "the pause button is shown";
        // The script takes whole numbers here; cutting the fraction, as in 812.7 to 812, moves the
        // touch by less than one unit from the centre.
        const std::string x = std::to_string(static_cast<int>(at.x)), y = std::to_string(static_cast<int>(at.y));
        // Down and up are separate scripts with a frame between them, so the finger is held for a
        // frame before it lifts.
        Script("0 touch down " + x + " " + y);
        Frames(1);
        Script("0 touch up");
        Frames(2);
        EXPECT_EQ(run.paused, expectPaused) << "the panel's overlay does not take the tap";
    }
}

TEST_F(Route, TheSlowMotionTintDrawsBelowThePanels) {
    ToLobby();
    ToMap1();
    auto* tint = world().FindObjectOfType<game::player::SlowmoEffect>();
    ASSERT_NE(tint, nullptr);
    auto* tintCanvas = tint->GetComponent<engine::ui::Canvas>();
    auto* panelCanvas = UIManger::Instance->deadUI->GetComponentInParent<engine::ui::Canvas>();
    ASSERT_NE(tintCanvas, nullptr);
    ASSERT_NE(panelCanvas, nullptr);
    // A canvas with a lower sortingOrder is drawn first, so the panels cover the tint.
    EXPECT_LT(tintCanvas->sortingOrder, panelCanvas->sortingOrder);
}

TEST_F(Route, TheLobbyGoesBackToTheMainMenuByButtonOrCancel) {
    ToLobby();
    auto* back = world().Find("Canvas/Back");
    ASSERT_NE(back, nullptr);
    // Invokes only the button's last binding, which therefore has to be the one that leaves the
    // lobby; appending another binding in the scene would change what is tested.
    ASSERT_TRUE(back->GetComponent<engine::ui::Button>()->onClick.back().Invoke());
    Frames(1);
    EXPECT_EQ(scene(), "MainMenu");
    // Back to the lobby, because the button has already left it and Cancel must be tried from
    // there too.
    ToLobby();
    Script("0 tap Cancel");
    Frames(2);
    EXPECT_EQ(scene(), "MainMenu");
}

}  // namespace
}  // namespace mapstest
