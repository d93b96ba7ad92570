// Every career level played the way the menus start it (career mode, the level chosen in
// the store), with its recorded input script, headless with real physics. The scripts
// are the proof that each level can be finished in its time, and the coins each run
// picks up pin the level's layout: a change that moves a coin off the line shows here.
#include <gtest/gtest.h>

#include <ostream>
#include <string>
#include <tuple>

#include "engine/core/FieldCodecs.h"
#include "engine/core/World.h"
#include "engine/input/InputScript.h"
#include "engine/nav/NavMeshAgent.h"
#include "engine/nav/Navigation.h"
#include "engine/storage/SettingsStore.h"
#include "game/core/GameFloor.h"
#include "game/core/StoredKeys.h"
#include "game/levels/Coin.h"
#include "game/levels/GameplayScript_Handler.h"
#include "game/levels/LevelModel_Handler.h"
#include "game/levels/TimerScript.h"
#include "game/player/PlayerMovement.h"
#include "tests/game/maps/HeadlessGame.h"
#include "tests/game/support/TestCoinStore.h"

KINETIC_TYPE(testsupport::TestCoinStore, engine::core::Behaviour) {}

namespace mapstest {
namespace {

namespace keys = game::core::keys;
using game::levels::GameplayScript_Handler;
using game::player::PlayerMovement;

struct LevelCase {
    int level;
    const char* script;  // in content/scripts/
    int frameLimit;      // frames to the finish, with room to spare
    int coins;           // coins the run picks up
};

std::ostream& operator<<(std::ostream& os, const LevelCase& c) { return os << "level " << c.level; }

const LevelCase kLevels[] = {
    {0, "career0.txt", 1000, 13},
    {1, "career1.txt", 900, 12},
    {2, "career2.txt", 1100, 7},
    {3, "career3.txt", 1000, 8},
    {4, "career4.txt", 1300, 9},
    {5, "career5.txt", 1000, 13},
    {6, "career6.txt", 800, 10},
    {7, "career7.txt", 900, 13},
    {8, "career8.txt", 1000, 9},
    {9, "career9.txt", 900, 12},
    {10, "career10.txt", 900, 17},
    {11, "career11.txt", 1600, 31},
};

// The level scene with career level `level` chosen in the store, as the menus leave it,
// and a coin store that outlives the scene.
class CareerLevel {
protected:
    explicit CareerLevel(std::uint64_t seed = 1) : game(seed) {}

    void Open(int level) {
        auto* store = game.world->Get<engine::storage::SettingsStore>();
        ASSERT_NE(store, nullptr);
        store->SetInt(keys::DownTownMode, 1);
        store->SetInt(keys::FreeMode, 0);
        store->SetInt(keys::SelectedLevel, level);
        store->SetInt(keys::TotalLevelsUnlocked, level);
        coins = &game.world->CreateObject("CoinStore").AddComponent<testsupport::TestCoinStore>();
        game.world->DontDestroyOnLoad(coins->gameObject());
        game.world->scenes().LoadNow("Career");
    }

    bool Shown(const char* screen) const {
        auto* o = game.world->Find(std::string("LevelRun/Canvas/") + screen);
        return o && o->activeSelf();
    }

    HeadlessGame game;
    testsupport::TestCoinStore* coins = nullptr;
};

// Guards aim and fire at random moments: every level is played on the first five seeds
// of the game's random generator (`kinetic --seed 0` to 4).
constexpr int kSeeds = 5;

class CareerRun : public CareerLevel, public ::testing::TestWithParam<std::tuple<LevelCase, int>> {
protected:
    CareerRun() : CareerLevel(static_cast<std::uint64_t>(std::get<1>(GetParam()))) {}
    void SetUp() override { Open(level().level); }
    static const LevelCase& level() { return std::get<0>(GetParam()); }
};

TEST_P(CareerRun, TheScriptFinishesTheLevelInTimeAndPicksUpItsCoins) {
    auto& world = *game.world;
    game.PlayScriptFromNextFrame((engine::core::DefaultContentDir() / "scripts" / level().script).string());
    world.Step(kScriptDt);
    auto* controller = GameplayScript_Handler::gsh.get();
    ASSERT_NE(controller, nullptr);
    ASSERT_NE(controller->currentLevelModel.get(), nullptr);
    ASSERT_NE(PlayerMovement::Instance, nullptr);
    const size_t coinsAtStart = world.FindObjectsOfType<game::levels::Coin>().size();

    int frames = 1;
    for (; frames < level().frameLimit && !controller->IsLevelOver(); ++frames) world.Step(kScriptDt);
    ASSERT_TRUE(controller->IsLevelOver()) << "no finish within " << frames << " frames; the player ended at "
                                           << PlayerMovement::Instance->transform().position().z;
    EXPECT_TRUE(world.log().Contains("Player won"));
    EXPECT_FALSE(PlayerMovement::Instance->IsDead());
    // The script closed the objectives, so the countdown ran, and it had time to spare.
    const auto& countdown = *controller->currentLevelModel->timerScript;
    EXPECT_TRUE(countdown.gameObject().activeSelf());
    EXPECT_LT(countdown.time, controller->currentLevelModel->timeAloted);
    EXPECT_GT(countdown.time, 0) << "the countdown ran out first";

    for (int i = 0; i < 200 && !Shown("Complete"); ++i) world.Step(kScriptDt);
    EXPECT_TRUE(Shown("Complete"));
    EXPECT_FALSE(Shown("Failed"));
    const int picked = static_cast<int>(coinsAtStart - world.FindObjectsOfType<game::levels::Coin>().size());
    EXPECT_EQ(picked, level().coins);
    // The pickups (30 to 39 each) and the level's reward.
    EXPECT_GE(coins->balance, 30 * picked + coins->reward);
    EXPECT_LE(coins->balance, 39 * picked + coins->reward);
    auto* store = world.Get<engine::storage::SettingsStore>();
    const int last = static_cast<int>(controller->Levels.size()) - 1;
    EXPECT_EQ(store->GetInt(keys::TotalLevelsUnlocked), std::min(level().level + 1, last));
}

// The level screens as a finger uses them on a 1280 x 720 screen: the objectives' button
// starts the countdown, the pause button pauses, Resume plays on.
class CareerScreens : public CareerLevel, public ::testing::Test {};

TEST_F(CareerScreens, TheObjectivesPauseAndResumeAnswerTouches) {
    Open(0);
    auto& world = *game.world;
    const auto tap = [&](int x, int y) {
        const auto next = game.input->frame() + 1;
        game.input->SetScript(engine::input::InputScript::Parse(
            std::to_string(next) + " touch down " + std::to_string(x) + " " + std::to_string(y) + "\n" +
            std::to_string(next + 1) + " touch up\n"));
        world.Step(kScriptDt);
        world.Step(kScriptDt);
        world.Step(kScriptDt);
    };
    for (int i = 0; i < 200 && !Shown("Objectives"); ++i) world.Step(kScriptDt);
    ASSERT_TRUE(Shown("Objectives"));
    EXPECT_FALSE(Shown("Loading"));
    auto* controller = GameplayScript_Handler::gsh.get();
    const auto& countdown = *controller->currentLevelModel->timerScript;
    EXPECT_FALSE(countdown.gameObject().activeSelf());
    tap(640, 500);  // "Let's go"
    EXPECT_FALSE(Shown("Objectives"));
    EXPECT_TRUE(countdown.gameObject().activeSelf());
    EXPECT_TRUE(Shown("HUD"));

    const auto pause = game.input->touchControls().AreaOf(engine::input::TouchControl::Pause).centre;
    tap(static_cast<int>(pause.x), static_cast<int>(pause.y));  // the touch controls' pause button, top left
    EXPECT_TRUE(Shown("Pause"));
    EXPECT_FLOAT_EQ(world.time().timeScale, 0.01f);
    tap(640, 310);  // Resume
    EXPECT_FALSE(Shown("Pause"));
    EXPECT_FLOAT_EQ(world.time().timeScale, 1);
}

// A phone putting the game into the background mid-level: the level's own pause screen
// is up on return and stays until Resume.
TEST_F(CareerScreens, GoingIntoTheBackgroundOpensThePauseScreen) {
    Open(0);
    auto& world = *game.world;
    for (int i = 0; i < 200 && !Shown("Objectives"); ++i) world.Step(kScriptDt);
    GameplayScript_Handler::gsh->closeObjectiveDialoug();
    world.Run(10, kScriptDt);
    ASSERT_FALSE(Shown("Pause"));
    world.NotifyAppLifecycle(engine::core::AppLifecycle::EnterBackground);
    world.Run(5, kScriptDt);
    world.NotifyAppLifecycle(engine::core::AppLifecycle::EnterForeground);
    world.Run(30, kScriptDt);
    EXPECT_TRUE(Shown("Pause"));
    EXPECT_TRUE(game::core::GameFloor::Of(world).run.paused);
    EXPECT_FLOAT_EQ(world.time().timeScale, 0.01f);
    GameplayScript_Handler::gsh->resumeGameplay();
    EXPECT_FALSE(game::core::GameFloor::Of(world).run.paused);
    EXPECT_FLOAT_EQ(world.time().timeScale, 1);
}

TEST_F(CareerScreens, RetryReloadsTheLevelBehindTheLoadingScreenAndStartsAFreshRun) {
    Open(1);
    auto& world = *game.world;
    world.Step(kScriptDt);
    GameplayScript_Handler::gsh->levelFail_CompleteStatusEvent(false);
    for (int i = 0; i < 100 && !Shown("Failed"); ++i) world.Step(kScriptDt);
    ASSERT_TRUE(Shown("Failed"));
    GameplayScript_Handler* old = GameplayScript_Handler::gsh.get();
    old->restartGame();
    EXPECT_TRUE(Shown("Loading"));
    EXPECT_FLOAT_EQ(world.time().timeScale, 1);
    const auto reloaded = [&] {
        auto* c = GameplayScript_Handler::gsh.get();
        return c && c->started() && !c->IsLevelOver();  // the old run has ended
    };
    for (int i = 0; i < 100 && !reloaded(); ++i) world.Step(kScriptDt);
    auto* fresh = GameplayScript_Handler::gsh.get();
    ASSERT_NE(fresh, nullptr);
    EXPECT_FALSE(fresh->IsLevelOver());
    EXPECT_FALSE(game::core::GameFloor::Of(world).run.levelOver);
    EXPECT_EQ(fresh->selectedLevel, 1);
    EXPECT_FALSE(Shown("Failed"));
    ASSERT_NE(PlayerMovement::Instance, nullptr);
    EXPECT_FALSE(PlayerMovement::Instance->paused);
}

// Every level sleeps while the scene loads, so the navigation mesh is built again from the
// level that wakes: its guards on the walkways can chase, one on a dais holds his post.
TEST_F(CareerScreens, TheWokenLevelsGuardsStandOnItsNavigationMesh) {
    Open(10);
    auto& world = *game.world;
    world.Step(kScriptDt);
    auto* nav = world.Get<engine::nav::Navigation>();
    ASSERT_NE(nav, nullptr);
    ASSERT_TRUE(nav->hasMesh());
    const auto agentOf = [&](const char* name) {
        auto* o = world.Find(name);
        return o ? o->GetComponent<engine::nav::NavMeshAgent>() : nullptr;
    };
    for (const char* inShed : {"L10Enemy2", "L10Enemy3"}) {
        auto* agent = agentOf(inShed);
        ASSERT_NE(agent, nullptr) << inShed;
        EXPECT_TRUE(agent->isOnNavMesh()) << inShed;
    }
    auto* onDais = agentOf("L10EnemyPistol1");
    ASSERT_NE(onDais, nullptr);
    EXPECT_FALSE(onDais->isOnNavMesh());
}

TEST(FreeMode, TheMenusFreeModeBuildsTheSandboxWithTheChosenCharacter) {
    HeadlessGame game;
    auto* store = game.world->Get<engine::storage::SettingsStore>();
    store->SetInt(keys::FreeMode, 2);
    store->SetInt(keys::DownTownMode, 0);
    store->SetInt(keys::CurrentSelectedPlayer, 1);
    game.world->scenes().LoadNow("FreeMode");
    game.world->Step(kScriptDt);
    auto* controller = GameplayScript_Handler::gsh.get();
    ASSERT_NE(controller, nullptr);
    ASSERT_NE(controller->currentLevelModel.get(), nullptr);
    EXPECT_EQ(&controller->currentLevelModel->gameObject(), controller->freeModeLevel.get());
    EXPECT_TRUE(controller->freeModeLevel->activeSelf());
    EXPECT_FLOAT_EQ(controller->currentLevelModel->timerScript->time, 1200);
    ASSERT_NE(PlayerMovement::Instance, nullptr);
    EXPECT_EQ(PlayerMovement::Instance->transform().root().gameObject().name, "Character1");
}

INSTANTIATE_TEST_SUITE_P(Career, CareerRun, ::testing::Combine(::testing::ValuesIn(kLevels), ::testing::Range(0, kSeeds)),
                         [](const auto& info) {
                             return "Level" + std::to_string(std::get<0>(info.param).level) + "Seed" +
                                    std::to_string(std::get<1>(info.param));
                         });

}  // namespace
}  // namespace mapstest
