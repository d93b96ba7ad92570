// Leaving the game mid-run pauses it, and coming back leaves it paused.
#include <gtest/gtest.h>

#include "engine/render/Display.h"
#include "game/core/GameFloor.h"
#include "game/levels/UIManger.h"
#include "tests/game/maps/HeadlessGame.h"

namespace mapstest {
namespace {

using engine::render::WindowChange;

TEST(FocusPause, LosingFocusOrMinimisingPausesARunThatStaysPausedOnReturn) {
    for (const auto& [leave, back] : {std::pair{WindowChange::FocusLost, WindowChange::FocusGained},
                                     {WindowChange::Minimised, WindowChange::Restored},
                                     {WindowChange::SurfaceLost, WindowChange::SurfaceRestored}}) {
        SCOPED_TRACE(static_cast<int>(leave));
        HeadlessGame game;
        auto& world = *game.world;
        world.scenes().LoadNow("Map1");
        world.Run(30, 1 / 60.0f);
        auto& display = *world.Get<engine::render::Display>();
        const auto& run = game::core::GameFloor::Of(world).run;
        ASSERT_FALSE(run.paused);

        display.Notify(leave);
        world.Run(5, 1 / 60.0f);
        EXPECT_TRUE(run.paused);
        EXPECT_EQ(world.time().timeScale, 0.0f);
        display.Notify(back);
        world.Run(30, 1 / 60.0f);
        EXPECT_TRUE(run.paused) << "never unpauses by itself";
        EXPECT_EQ(world.time().timeScale, 0.0f);
        const auto* ui = game::levels::UIManger::Instance;
        ASSERT_NE(ui, nullptr);
        ASSERT_TRUE(ui->deadUI && ui->resumeButton);
        EXPECT_TRUE(ui->deadUI->activeInHierarchy()) << "the pause panel shows on return";
        EXPECT_TRUE(ui->resumeButton->activeInHierarchy());
        // Leaving again while paused does not toggle the pause off.
        display.Notify(leave);
        world.Run(5, 1 / 60.0f);
        EXPECT_TRUE(run.paused);
    }
}

}  // namespace
}  // namespace mapstest
