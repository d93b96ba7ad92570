// Leaving the game mid-run pauses it, and coming back leaves it paused.
#include <gtest/gtest.h>

#include <functional>

#include "engine/render/Display.h"
#include "game/core/GameFloor.h"
#include "game/levels/UIManger.h"
#include "tests/game/maps/HeadlessGame.h"

namespace mapstest {
namespace {

using engine::core::AppLifecycle;
using engine::render::WindowChange;

// Leaving and coming back: by the window, or by a phone's app lifecycle.
struct Trip {
    const char* name;
    // Both take the world as an argument, so a trip can be described before the game it acts on
    // exists.
    std::function<void(engine::core::World&)> leave, back;
};

Trip ByWindow(const char* name, WindowChange leave, WindowChange back) {
    // The change is captured by value because the returned function outlives this call; the
    // display is looked up only when the trip runs, in that trip's own world.
    auto notify = [](WindowChange c) {
        return [c](engine::core::World& w) { w.Get<engine::render::Display>()->Notify(c); };
    };
    return {name, notify(leave), notify(back)};
}

TEST(FocusPause, LeavingTheGamePausesARunThatStaysPausedOnReturn) {
    const Trip trips[] = {
        ByWindow("focus", WindowChange::FocusLost, WindowChange::FocusGained),
        ByWindow("minimise", WindowChange::Minimised, WindowChange::Restored),
        {"app lifecycle", [](auto& w) { w.NotifyAppLifecycle(AppLifecycle::EnterBackground); },
         [](auto& w) { w.NotifyAppLifecycle(AppLifecycle::EnterForeground); }},
    };
    for (const Trip& trip : trips) {
        SCOPED_TRACE(trip.name);
        // A new game for each trip, so the pause left by one cannot make the next pass.
        HeadlessGame game;
        auto& world = *game.world;
        world.scenes().LoadNow("Map1");
        world.Run(30, 1 / 60.0f);
        // Held by reference, so the later checks read the live state and not a copy from before
        // the trip.
        const auto& run = game::core::GameFloor::Of(world).run;
        ASSERT_FALSE(run.paused);

        trip.leave(world);
        world.Run(5, 1 / 60.0f);
        EXPECT_TRUE(run.paused);
        EXPECT_EQ(world.time().timeScale, 0.0f);
        trip.back(world);
        // Half a second of frames (30 at 1/60), so an unpause that comes some frames after the
        // return would be caught too.
        world.Run(30, 1 / 60.0f);
        EXPECT_TRUE(run.paused) << "never unpauses by itself";
        EXPECT_EQ(world.time().timeScale, 0.0f);
        const auto* ui = game::levels::UIManger::Instance;
        ASSERT_NE(ui, nullptr);
        ASSERT_TRUE(ui->deadUI && ui->resumeButton);
        // The pause shows on the same panel as a death; checking the hierarchy also catches a
        // hidden parent.
        EXPECT_TRUE(ui->deadUI->activeInHierarchy()) << "the pause panel shows on return";
        EXPECT_TRUE(ui->resumeButton->activeInHierarchy());
        // Leaving again while paused does not toggle the pause off.
        trip.leave(world);
        world.Run(5, 1 / 60.0f);
        EXPECT_TRUE(run.paused);
    }
}

}  // namespace
}  // namespace mapstest
