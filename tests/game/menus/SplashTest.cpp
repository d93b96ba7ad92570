#include <gtest/gtest.h>

#include "engine/core/World.h"

using namespace engine::core;

TEST(Splash, ShowsTheLogoForThreeSecondsOfGameTimeThenOpensTheMainMenu) {
    World w({.contentDir = DefaultContentDir(), .headless = true, .seed = 1});
    w.log().SetEcho(false);
    w.scenes().LoadNow("Splash");
    w.Run(149, 0.02f);  // 2.98 s
    EXPECT_EQ(w.scenes().activeSceneIndex(), 0);
    // The wait counts from the frame the splash started in; allow that frame's rounding.
    w.Run(3, 0.02f);
    EXPECT_EQ(w.scenes().activeSceneIndex(), 1);
    EXPECT_EQ(w.scenes().activeSceneName(), "MainMenu");
}

TEST(Splash, TheWaitStretchesWithTheTimeScale) {
    World w({.contentDir = DefaultContentDir(), .headless = true, .seed = 1});
    w.log().SetEcho(false);
    w.scenes().LoadNow("Splash");
    w.time().SetTimeScale(0.5f);
    w.Run(200, 0.02f);  // 4 s real, 2 s of game time
    EXPECT_EQ(w.scenes().activeSceneIndex(), 0);
    w.Run(110, 0.02f);
    EXPECT_EQ(w.scenes().activeSceneIndex(), 1);
}
