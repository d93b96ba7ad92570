// Each time-trial map played the way a player reaches it: the lobby's map button loads it
// and starts the run, then the map's input script plays it headless with real physics.
// The scripts are the proof that the maps can be finished and that the movement still
// does what the maps were built for.
#include <gtest/gtest.h>

#include <algorithm>
#include <limits>
#include <ostream>
#include <regex>
#include <string>

#include "engine/core/Reflection.h"
#include "engine/ui/Text.h"
#include "game/levels/Game.h"
#include "game/levels/Lobby.h"
#include "game/levels/Timer.h"
#include "game/levels/UIManger.h"
#include "game/core/GameFloor.h"
#include "game/player/Movement.h"
#include "game/player/PlayerMovement.h"
#include "tests/game/maps/HeadlessGame.h"

namespace mapstest {
namespace {

using game::levels::Game;
using game::levels::Timer;

struct MapCase {
    const char* scene;
    const char* script;  // in content/scripts/
    int frameLimit;      // the script's frames to the goal, with room to spare
    const char* next;    // where the win panel's "Next map" leads
    bool walled = false;  // walls all round: nothing to fall off
    bool slowmo = false;  // the run breaks things that slow time, so the stopwatch lags the frames
    bool classic = false;  // played with the older keyboard-and-mouse controller
};

std::ostream& operator<<(std::ostream& os, const MapCase& c) { return os << c.scene; }

const MapCase kMaps[] = {
    {"Map1Classic", "map1classic.txt", 2200, "Arena", false, false, true},
    {"Arena", "arena.txt", 1200, "Range", true, true},
    {"Map1", "map1.txt", 2200, "Map2"},
    {"Map2", "map2.txt", 2200, "Map3"},
    {"Map3", "map3.txt", 2800, "MainMenu"},
};

class MapRun : public ::testing::TestWithParam<MapCase> {
protected:
    // The lobby up for a frame (its managers started), then its map button pressed.
    void EnterFromLobby() {
        auto& world = *game.world;
        world.scenes().LoadNow("TimeTrialLobby");
        world.Step(kScriptDt);
        auto* lobby = world.FindObjectOfType<game::levels::Lobby>();
        ASSERT_NE(lobby, nullptr);
        ASSERT_TRUE(engine::core::CallOp(*lobby, "LoadMap", std::string(GetParam().scene)));
        world.Step(kScriptDt);  // the switch happens at the end of this frame
        ASSERT_EQ(world.scenes().activeSceneName(), GetParam().scene);
        ASSERT_NE(Game::Instance, nullptr);
        ASSERT_NE(Player(), nullptr);
        const bool classic = game::player::Movement::Instance != nullptr;
        ASSERT_EQ(classic, GetParam().classic);
        ASSERT_NE(classic, game::player::PlayerMovement::Instance != nullptr);
    }

    // The live player, whichever controller the map uses.
    game::core::IPlayer* Player() { return game::core::GameFloor::Of(*game.world).player.get(); }
    common::Vec3 PlayerPosition() { return Player()->playerObject().transform().position(); }

    static std::string ScriptPath(const char* name) {
        return (engine::core::DefaultContentDir() / "scripts" / name).string();
    }

    static std::string StopwatchText() {
        return Timer::Instance && Timer::Instance->text ? Timer::Instance->text->text : std::string();
    }

    HeadlessGame game;
};

TEST_P(MapRun, TheScriptRunsTheMapToTheGoalWithoutFallingOffAndNextMapLeadsOn) {
    EnterFromLobby();
    game.PlayScriptFromNextFrame(ScriptPath(GetParam().script));
    auto& world = *game.world;

    int frames = 0;
    float lowest = std::numeric_limits<float>::max();
    for (; frames < GetParam().frameLimit && !Game::Instance->done(); ++frames) {
        world.Step(kScriptDt);
        ASSERT_NE(Player(), nullptr) << "frame " << frames;
        lowest = std::min(lowest, PlayerPosition().y);
    }

    EXPECT_TRUE(Game::Instance->done()) << "no goal within " << frames << " frames; the player ended at y "
                                      << PlayerPosition().y;
    EXPECT_GT(lowest, -200) << "fell off the level on the way";
    EXPECT_FALSE(Player()->IsDead());
    EXPECT_TRUE(world.log().Contains("Player won"));
    // The stopwatch ran from the button press to the goal and stopped there.
    EXPECT_TRUE(std::regex_match(StopwatchText(), std::regex(R"(\d\d:\d\d:\d\d)"))) << StopwatchText();
    ASSERT_NE(Timer::Instance, nullptr);
    if (GetParam().slowmo) {
        EXPECT_LT(Timer::Instance->GetTimer(), frames * kScriptDt);
        EXPECT_GT(Timer::Instance->GetTimer(), frames * kScriptDt / 2);
    } else {
        EXPECT_NEAR(Timer::Instance->GetTimer(), frames * kScriptDt, 3 * kScriptDt);
    }
    EXPECT_FALSE(Game::Instance->playing());

    // The win panel's next-map button: the following map of the build list, or the menu.
    ASSERT_TRUE(engine::core::CallOp(*Game::Instance, "NextMap"));
    world.Step(kScriptDt);
    EXPECT_EQ(world.scenes().activeSceneName(), GetParam().next);
}

TEST_P(MapRun, FallingOffTheStartShowsTheDeadPanelAndRestartBeginsAnew) {
    if (GetParam().walled) GTEST_SKIP() << "walls all round";
    EnterFromLobby();
    auto& world = *game.world;
    // Strafe off the side of the start platform into the void.
    game.input->SetScript(engine::input::InputScript::Parse(std::to_string(world.time().frameCount) + "-" +
                                                             std::to_string(world.time().frameCount + 900) +
                                                             " axis Horizontal 1\n"));
    const common::Vec3 start = PlayerPosition();
    for (int i = 0; i < 900 && !Player()->IsDead(); ++i) world.Step(kScriptDt);

    ASSERT_TRUE(Player()->IsDead())
        << "still alive at y " << PlayerPosition().y;
    // Killed by the fall (the transform read here may trail the body by a step).
    EXPECT_LT(PlayerPosition().y, -190);
    auto* ui = game::levels::UIManger::Instance;
    ASSERT_NE(ui, nullptr);
    ASSERT_TRUE(ui->deadUI);
    EXPECT_TRUE(ui->deadUI->activeSelf());
    EXPECT_TRUE(Timer::Instance->stop);

    // The dead panel's restart button.
    game.input->SetScript({});
    ASSERT_TRUE(engine::core::CallOp(*Game::Instance, "RestartGame"));
    world.Step(kScriptDt);
    world.Step(kScriptDt);
    ASSERT_NE(Player(), nullptr);
    EXPECT_FALSE(Player()->IsDead());
    EXPECT_LT((PlayerPosition() - start).magnitude(), 0.5f);
    EXPECT_FALSE(ui->deadUI->activeSelf());
    EXPECT_TRUE(Game::Instance->playing());
    EXPECT_FALSE(Timer::Instance->stop);
    EXPECT_GT(Timer::Instance->GetTimer(), 0);
}

INSTANTIATE_TEST_SUITE_P(TimeTrial, MapRun, ::testing::ValuesIn(kMaps),
                         [](const ::testing::TestParamInfo<MapCase>& info) { return std::string(info.param.scene); });

}  // namespace
}  // namespace mapstest
