/*
 * Puts the renderer through its settings, camera lookup and start-up failure without drawing
 * anything. Two cases pair a headless world with a headless renderer, so quality levels, frame
 * pacing and the main camera can be checked on a machine with no screen. The last asks for a real
 * window on a display that is not there and expects the construction to throw.
 */
#include <gtest/gtest.h>

#include <cstdlib>

#include "engine/core/World.h"
#include "engine/render/Camera.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/Renderer.h"

namespace engine::render {
namespace {

TEST(RendererHeadless, HoldsSettingsWithoutAWindow) {
    core::World world({.contentDir = core::DefaultContentDir(), .headless = true});
    auto& r = world.AddSubsystem<Renderer>(world, RendererSettings{.headless = true});
    EXPECT_TRUE(r.headless());
    EXPECT_EQ(r.width(), 0);
    ASSERT_NE(world.Get<Display>(), nullptr);
    EXPECT_FALSE(world.Get<Display>()->hasWindow());
    EXPECT_EQ(r.qualityLevel(), world.project().defaultQuality);
    r.SetQualityLevel(3);
    EXPECT_EQ(r.quality().name, world.project().quality.back().name);
    // Levels count from 1, the front of the project's list; a number past the end, such as 9,
    // settles on the last level instead of failing.
    r.SetQualityLevel(9);
    EXPECT_EQ(r.qualityLevel(), static_cast<int>(world.project().quality.size()));
    r.SetQualityLevel(1);
    EXPECT_EQ(r.quality().name, world.project().quality.front().name);
    r.SetVSync(0);
    r.SetTargetFrameRate(240);
    EXPECT_EQ(r.vSyncCount(), 0);
    EXPECT_EQ(r.targetFrameRate(), 240);

    auto& cam = world.CreateObject("Cam").AddComponent<Camera>();
    EXPECT_EQ(r.mainCamera(), &cam);
    EXPECT_TRUE(r.mainViewProjection().has_value());
    // There is no picture to save, so the request must not disturb the frames that follow or cause
    // a draw call.
    r.RequestScreenshot("/nonexistent/never.png");
    world.Run(3, 0.02f);
    EXPECT_EQ(r.lastFrame().drawCalls, 0);
}

TEST(RendererHeadless, FindsComponentsEnabledBeforeItWasInstalled) {
    core::World world({.contentDir = core::DefaultContentDir(), .headless = true});
    auto& cam = world.CreateObject("Cam").AddComponent<Camera>();
    auto& r = world.AddSubsystem<Renderer>(world, RendererSettings{.headless = true});
    EXPECT_EQ(r.mainCamera(), &cam);
    // No frame runs before the next check, so the renderer must drop its camera during the
    // destruction itself.
    world.DestroyImmediate(cam.gameObject());
    EXPECT_EQ(r.mainCamera(), nullptr);
}

TEST(RendererHeadless, NoDisplayIsAnErrorThatSaysSo) {
    core::World world({.contentDir = core::DefaultContentDir(), .headless = false});
    const char* display = std::getenv("DISPLAY");
    // Copied because a later setenv may invalidate the pointer from getenv; after that the pointer
    // only tells set from unset.
    const std::string saved = display ? display : "";
    setenv("SDL_VIDEODRIVER", "x11", 1);
    setenv("DISPLAY", ":9876", 1);
    try {
        world.AddSubsystem<Renderer>(world, RendererSettings{});
        ADD_FAILURE() << "a renderer without a display";
    } catch (const RendererError& e) {
        EXPECT_NE(std::string(e.what()).find("display"), std::string::npos) << e.what();
    }
    unsetenv("SDL_VIDEODRIVER");
    if (display) setenv("DISPLAY", saved.c_str(), 1);
    else unsetenv("DISPLAY");
}

}  // namespace
}  // namespace engine::render
