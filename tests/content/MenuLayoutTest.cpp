// Every scene's buttons lie inside the screen, whatever its shape: a phone held either
// way, a tall desktop window, an old 4:3 monitor; and on phones they are finger-sized
// and keep clear of the display's cut-outs.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>

#include "engine/core/World.h"
#include "engine/input/Input.h"
#include "engine/ui/Button.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Slider.h"
#include "engine/ui/UiSystem.h"

using namespace engine;

namespace {

struct Screen {
    common::Vec2 size;
    float dpi = 96;
    render::SafeAreaInsets safe;
};

std::string Describe(const Screen& s) {
    return std::to_string(int(s.size.x)) + "x" + std::to_string(int(s.size.y)) + " at " + std::to_string(int(s.dpi)) +
           " dpi, left inset " + std::to_string(int(s.safe.left));
}

// Calls `check` for every button and slider of every build-list scene, each scene
// loaded on a headless world with this screen: those on screen at the first frame, or
// with `hidden` also those of the panels not shown yet (their rects lay out the same).
template <class Check>
void ForEachControl(const Screen& screen, Check check, bool hidden = false) {
    core::World world({.contentDir = core::DefaultContentDir(), .headless = true});
    world.log().SetEcho(false);
    input::InputOptions options;
    options.headlessScreenSize = screen.size;
    options.headlessDpi = screen.dpi;
    options.headlessSafeArea = screen.safe;
    world.AddSubsystem<input::Input>(world, options);
    auto& ui = world.AddSubsystem<ui::UiSystem>(world);
    for (int i = 0; i < world.scenes().sceneCountInBuildSettings(); ++i) {
        world.scenes().LoadNow(i);
        world.Step(1 / 60.0f);
        std::vector<const core::Component*> controls;
        for (const ui::Button* b : world.FindObjectsOfType<ui::Button>(hidden)) controls.push_back(b);
        for (const ui::Slider* s : world.FindObjectsOfType<ui::Slider>(hidden)) controls.push_back(s);
        for (const core::Component* c : controls) {
            if (!hidden && !c->isActiveAndEnabled()) continue;
            SCOPED_TRACE(Describe(screen) + " " + world.scenes().activeSceneName() + " " + c->gameObject().name);
            check(ui, *c, c->GetComponent<ui::RectTransform>()->screenRect());
        }
    }
}

}  // namespace

TEST(MenuLayout, EveryButtonOfEverySceneIsOnScreenAtEveryShape) {
    const common::Vec2 screens[] = {{1280, 720}, {1080, 2400}, {2400, 1080}, {1024, 768}, {720, 720}};
    for (const common::Vec2 size : screens) {
        ForEachControl({size, 96, {}}, [&](const ui::UiSystem&, const core::Component&, ui::Rect r) {
            EXPECT_GE(r.x, -0.5f);
            EXPECT_GE(r.y, -0.5f);
            EXPECT_LE(r.x + r.width, size.x + 0.5f);
            EXPECT_LE(r.y + r.height, size.y + 0.5f);
        });
    }
}

// At phone densities (1, 2 and 3 pixels per dp) and the shapes of 16:9, 19.5:9 and
// 21:9 phones, with a cut-out at the left and a gesture bar at the bottom, every
// control of every panel (shown yet or not) lies in the safe area and is at least 48 dp
// each way. (A 720-pixel-high
// screen at 480 dpi would be 240 dp high, smaller than any phone; that density is
// tried at 1920 x 1080.)
TEST(MenuLayout, EveryControlIsFingerSizedAndClearOfTheCutOutsOnPhones) {
    std::vector<Screen> screens;
    for (const float dpi : {160.0f, 320.0f, 480.0f})
        for (const common::Vec2 size : {common::Vec2{1280, 720}, common::Vec2{2340, 1080}, common::Vec2{2520, 1080}})
            screens.push_back({dpi > 320 && size.y < 1080 ? size * 1.5f : size, dpi, {size.x * 0.05f, 0, 0, 40}});
    for (const Screen& screen : screens) {
        const float minimum = 48 * screen.dpi / 160;
        const ui::Rect safe{screen.safe.left, screen.safe.bottom, screen.size.x - screen.safe.left - screen.safe.right,
                            screen.size.y - screen.safe.top - screen.safe.bottom};
        ForEachControl(screen, [&](const ui::UiSystem&, const core::Component&, ui::Rect r) {
            EXPECT_GE(r.x, safe.x - 0.5f);
            EXPECT_GE(r.y, safe.y - 0.5f);
            EXPECT_LE(r.x + r.width, safe.x + safe.width + 0.5f);
            EXPECT_LE(r.y + r.height, safe.y + safe.height + 0.5f);
            EXPECT_GE(std::min(r.width, r.height), minimum - 0.01f);
        }, true);
    }
}
