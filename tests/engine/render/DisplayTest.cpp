// The display's background state: what a run's pause listens to.
#include <gtest/gtest.h>

#include <iterator>
#include <variant>

#include "engine/core/World.h"
#include "engine/render/Display.h"

namespace engine::render {
namespace {

TEST(Display, GoesIntoTheBackgroundOnceAndComesBackOnce) {
    core::World world({.contentDir = core::DefaultContentDir(), .headless = true});
    auto& d = world.AddSubsystem<Display>(world);
    EXPECT_FALSE(d.hasWindow());
    EXPECT_FALSE(d.inBackground());
    int raised = 0;
    d.backgroundChanged().Subscribe([&] { ++raised; });

    using C = WindowChange;
    using A = core::AppLifecycle;
    struct Step {
        std::variant<WindowChange, core::AppLifecycle> change;
        bool background;
        int raised;  // so far
    };
    // Focus lost, then minimised while unfocused: one trip into the background; it lasts
    // until both are back. A phone's app lifecycle counts the same; low memory is no trip.
    const Step steps[] = {
        {C::Resized, false, 0},           {C::FocusLost, true, 1},          {C::Minimised, true, 1},
        {C::FocusGained, true, 1},        {C::Restored, false, 2},          {A::EnterBackground, true, 3},
        {A::EnterBackground, true, 3},    {C::FocusLost, true, 3},          {A::LowMemory, true, 3},
        {A::EnterForeground, true, 3},    {C::FocusGained, false, 4},       {A::EnterForeground, false, 4},
        {A::LowMemory, false, 4},
    };
    for (size_t i = 0; i < std::size(steps); ++i) {
        const Step& s = steps[i];
        if (auto* c = std::get_if<WindowChange>(&s.change)) d.Notify(*c);
        else world.NotifyAppLifecycle(std::get<core::AppLifecycle>(s.change));
        EXPECT_EQ(d.inBackground(), s.background) << "step " << i;
        EXPECT_EQ(raised, s.raised) << "step " << i;
    }
    EXPECT_FALSE(d.surfaceReady()) << "no window, no surface";
}

TEST(Display, AChosenDensityAndThePlatformsCutOutsAreWhatItAnswers) {
    core::World world({.contentDir = core::DefaultContentDir(), .headless = true});
    RendererSettings settings;
    settings.dpi = 480;
    settings.safeArea = {120, 0, 0, 60};
    auto& d = world.AddSubsystem<Display>(world, settings);
    EXPECT_FLOAT_EQ(d.dpi(), 480);
    EXPECT_EQ(d.safeArea(), (SafeAreaInsets{120, 0, 0, 60}));
    int resized = 0;
    d.resized().Subscribe([&] { ++resized; });
    // The phone turned the other way round: the cut-out moves to the right.
    d.SetSafeArea({0, 0, 120, 60});
    d.SetSafeArea({0, 0, 120, 60});
    EXPECT_EQ(d.safeArea(), (SafeAreaInsets{0, 0, 120, 60}));
    EXPECT_EQ(resized, 1);
}

}  // namespace
}  // namespace engine::render
