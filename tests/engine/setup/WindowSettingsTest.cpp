/*
 * Runs the whole engine with a real window and checks what the display remembers and how it reacts
 * to focus. Each Game builds a world and installs the engine in it, so several games in turn on
 * one data folder act as successive runs of the program. Window events go through the SDL queue
 * and take effect when the world steps.
 */
#include <gtest/gtest.h>

#include <SDL.h>

#include "engine/setup/EngineSetup.h"
#include "tests/TempDir.h"

namespace engine::setup {
namespace {

using testutil::TempDir;

// The world is declared before the parts because they are installed into it; it is also destroyed
// after them.
struct Game {
    core::World world{{.contentDir = core::DefaultContentDir(), .headless = false}};
    EngineParts parts;
    explicit Game(const EngineOptions& options) : parts(Install(world, options)) {}
    // Static because it runs while parts is still being initialised. The echo goes off first so
    // that installing prints nothing.
    static EngineParts Install(core::World& w, const EngineOptions& options) {
        w.log().SetEcho(false);
        return InstallEngine(w, options);
    }
};

TEST(WindowSettings, TheSizeAndFullscreenChoiceAreRememberedBetweenRuns) {
    TempDir dir("kinetic-window");
    EngineOptions chosen;
    chosen.dataDir = dir.path();
    chosen.windowWidth = 800;
    chosen.windowHeight = 500;
    chosen.fullscreen = false;
    {
        Game game(chosen);
        EXPECT_EQ(game.parts.display.pointWidth(), 800);
        EXPECT_EQ(game.parts.display.pointHeight(), 500);
        game.world.Step(1 / 60.0f);
    }
    EngineOptions plain;
    // No size or fullscreen choice is set here, so what the next two runs show comes from the
    // folder.
    plain.dataDir = dir.path();
    {
        Game game(plain);
        EXPECT_EQ(game.parts.display.pointWidth(), 800);
        EXPECT_FALSE(game.parts.display.fullscreen());
        game.parts.display.SetFullscreen(true);
        game.world.Step(1 / 60.0f);
    }
    {
        Game game(plain);
        EXPECT_TRUE(game.parts.display.fullscreen());
        EXPECT_EQ(game.parts.storage.store().GetInt(kWindowWidthKey), 800);  // the size to return to
    }
}

TEST(WindowSettings, FocusLeavingTheWindowPutsTheGameInTheBackground) {
    TempDir dir("kinetic-window");
    EngineOptions options;
    options.dataDir = dir.path();
    Game game(options);
    render::Display& display = game.parts.display;
    int changes = 0;
    display.backgroundChanged().Subscribe([&] { ++changes; });
    auto push = [&](Uint8 event) {
        SDL_Event e{};
        e.type = SDL_WINDOWEVENT;
        // The event carries the id of this display's own window, as a real one would.
        e.window.windowID = display.windowId();
        e.window.event = event;
        SDL_PushEvent(&e);
        game.world.Step(1 / 60.0f);
    };
    game.world.Step(1 / 60.0f);
    const bool before = display.inBackground();  // Xvfb may or may not hand out focus
    push(SDL_WINDOWEVENT_FOCUS_LOST);
    EXPECT_TRUE(display.inBackground());
    push(SDL_WINDOWEVENT_FOCUS_GAINED);
    EXPECT_FALSE(display.inBackground());
    // If the game was already in the background, losing focus changes nothing and only the gain
    // counts.
    EXPECT_EQ(changes, before ? 1 : 2);
}

}  // namespace
}  // namespace engine::setup
