// Pulling out the gamepad in the player's hands pauses the run as its pause button does.
#include <gtest/gtest.h>

#include <string>

#include "engine/core/World.h"
#include "engine/input/InputScript.h"
#include "engine/storage/SettingsStore.h"
#include "game/core/GameFloor.h"
#include "game/core/StoredKeys.h"
#include "game/levels/UIManger.h"
#include "tests/engine/input/VirtualPad.h"
#include "tests/game/maps/HeadlessGame.h"

namespace mapstest {
namespace {

namespace keys = game::core::keys;
using inputtest::VirtualPad;

class PadPause : public ::testing::Test {
protected:
    // A fatal failure here keeps the test body from running without SDL.
    void SetUp() override { ASSERT_TRUE(sdl.ok()) << SDL_GetError(); }
    void Frames(int n) { game->world->Run(n, kScriptDt); }
    const game::core::RunState& run() { return game::core::GameFloor::Of(*game->world).run; }
    // A screen missing from the scene counts as not shown, so waiting loops run on to their limit
    // instead of dereferencing null.
    bool CareerShown(const char* screen) {
        auto* o = game->world->Find(std::string("LevelRun/Canvas/") + screen);
        return o && o->activeSelf();
    }
    bool PausePanelShown() {
        const auto* ui = game::levels::UIManger::Instance;
        return ui && ui->deadUI && ui->deadUI->activeInHierarchy();
    }
    // The pad moves the player for a moment, so it is the pad in use.
    void Use(VirtualPad& pad) {
        // The stick is held at nearly full deflection for five frames, then centred with a frame
        // to take effect, so the run is not being steered when the pad goes.
        pad.Axis(SDL_CONTROLLER_AXIS_LEFTY, -32767);
        Frames(5);
        pad.Axis(SDL_CONTROLLER_AXIS_LEFTY, 0);
        Frames(1);
    }

    // Declared before the game: members are destroyed in reverse order, so the game goes first and
    // SDL outlasts it.
    inputtest::SdlPads sdl;
    std::unique_ptr<HeadlessGame> game = std::make_unique<HeadlessGame>();
};

TEST_F(PadPause, ATimeTrialRunShowsItsPausePanelAndAPausedOneStaysPaused) {
    game->world->scenes().LoadNow("Map1");
    Frames(30);
    // Created only once the map is running, so the pad arrives in the middle of a run.
    VirtualPad pad;
    ASSERT_TRUE(pad.ok());
    Use(pad);
    ASSERT_FALSE(run().paused);
    pad.Unplug();
    Frames(2);
    EXPECT_TRUE(run().paused);
    EXPECT_EQ(game->world->time().timeScale, 0.0f);
    EXPECT_TRUE(PausePanelShown());

    // Paused already (the player resumed, then paused with Start): another unplug keeps it so.
    VirtualPad second;
    ASSERT_TRUE(second.ok());
    Frames(1);
    // Start toggles the pause, so two presses take the run from paused to running to paused. Each
    // press and release gets its own frame; without the release in between, the second press would
    // be no new press.
    second.Button(SDL_CONTROLLER_BUTTON_START, true);
    Frames(1);
    second.Button(SDL_CONTROLLER_BUTTON_START, false);
    Frames(1);
    ASSERT_FALSE(run().paused) << "Start resumed";
    second.Button(SDL_CONTROLLER_BUTTON_START, true);
    Frames(1);
    ASSERT_TRUE(run().paused) << "Start paused again";
    second.Unplug();
    Frames(2);
    // If unplugging toggled the pause as Start does, the run would be going again here.
    EXPECT_TRUE(run().paused);
}

TEST_F(PadPause, ACareerRunShowsItsPauseScreen) {
    auto* store = game->world->Get<engine::storage::SettingsStore>();
    store->SetInt(keys::DownTownMode, 1);
    store->SetInt(keys::FreeMode, 0);
    store->SetInt(keys::SelectedLevel, 0);
    game->world->scenes().LoadNow("Career");
    // Waits at most 200 frames, 4 seconds at 0.02 each, and stops as soon as the screen is up.
    for (int i = 0; i < 200 && !CareerShown("Objectives"); ++i) Frames(1);
    ASSERT_TRUE(CareerShown("Objectives"));
    VirtualPad pad;
    ASSERT_TRUE(pad.ok());
    Frames(1);
    pad.Button(SDL_CONTROLLER_BUTTON_A, true);  // "Let's go"
    Frames(1);
    pad.Button(SDL_CONTROLLER_BUTTON_A, false);
    Frames(1);
    ASSERT_FALSE(CareerShown("Objectives"));
    Use(pad);
    ASSERT_FALSE(CareerShown("Pause"));
    pad.Unplug();
    Frames(2);
    EXPECT_TRUE(CareerShown("Pause"));
    EXPECT_TRUE(run().paused);
    // A career pause slows time to a hundredth, where the time trial's stops it at 0.
    EXPECT_FLOAT_EQ(game->world->time().timeScale, 0.01f);
}

}  // namespace
}  // namespace mapstest
