// Every scene's buttons lie inside the screen, whatever its shape: a phone held either
// way, a tall desktop window, an old 4:3 monitor.
#include <gtest/gtest.h>

#include <string>

#include "engine/core/World.h"
#include "engine/input/Input.h"
#include "engine/ui/Button.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/UiSystem.h"

using namespace engine;

TEST(MenuLayout, EveryButtonOfEverySceneIsOnScreenAtEveryShape) {
    const common::Vec2 screens[] = {{1280, 720}, {1080, 2400}, {2400, 1080}, {1024, 768}, {720, 720}};
    for (const common::Vec2 screen : screens) {
        core::World world({.contentDir = core::DefaultContentDir(), .headless = true});
        world.log().SetEcho(false);
        input::InputOptions options;
        options.headlessScreenSize = screen;
        world.AddSubsystem<input::Input>(world, options);
        world.AddSubsystem<ui::UiSystem>(world);
        for (int i = 0; i < world.scenes().sceneCountInBuildSettings(); ++i) {
            world.scenes().LoadNow(i);
            world.Step(1 / 60.0f);
            for (const ui::Button* b : world.FindObjectsOfType<ui::Button>()) {
                if (!b->isActiveAndEnabled()) continue;
                const ui::Rect r = b->GetComponent<ui::RectTransform>()->screenRect();
                SCOPED_TRACE(std::to_string(int(screen.x)) + "x" + std::to_string(int(screen.y)) + " " +
                             world.scenes().activeSceneName() + " " + b->gameObject().name);
                EXPECT_GE(r.x, -0.5f);
                EXPECT_GE(r.y, -0.5f);
                EXPECT_LE(r.x + r.width, screen.x + 0.5f);
                EXPECT_LE(r.y + r.height, screen.y + 0.5f);
            }
        }
    }
}
