#include <gtest/gtest.h>

#include "game/levels/Game.h"
#include "engine/ui/Text.h"
#include "game/levels/Timer.h"
#include "tests/game/levels/TimeTrialWorld.h"

using game::levels::Game;
using game::levels::Timer;

TEST(Stopwatch, FormatsMinutesSecondsAndHundredths) {
    struct Case {
        float seconds;
        const char* text;
    };
    const Case cases[] = {
        {0, "nan"},
        {0.004f, "00:00:00"},
        {0.996f, "00:00:99"},     // 99.6 hundredths would read 100
        {1.25f, "00:01:25"},
        {59.999f, "00:59:99"},    // just below a minute stays in it
        {60, "01:00:00"},
        {61.5f, "01:01:50"},
        {75.5f, "01:15:50"},
        {3599.99f, "59:59:99"},
        {3600, "60:00:00"},
        {6000.5f, "100:00:50"},   // minutes keep growing past two digits
    };
    for (const auto& c : cases) EXPECT_EQ(Timer::GetFormattedTime(c.seconds), c.text) << c.seconds;
}

TEST(Stopwatch, CountsScaledTimeOnlyWhileTheRunIsOnAndNotStopped) {
    levelstest::TimeTrialWorld w;
    w.Load("TimeTrialLobby");
    w.Step();
    Timer& timer = *Timer::Instance;
    Game& game = *Game::Instance;

    w.Step(30);
    EXPECT_EQ(timer.GetTimer(), 0);  // idle

    game.StartGame();
    w.Step(60);
    EXPECT_NEAR(timer.GetTimer(), 1.0f, 1e-4f);
    EXPECT_EQ(timer.text->text, Timer::GetFormattedTime(timer.GetTimer()));

    w.world->time().SetTimeScale(0.5f);
    w.Step(60);
    EXPECT_NEAR(timer.GetTimer(), 1.5f, 1e-4f);
    w.world->time().SetTimeScale(1);

    timer.Stop();  // a death in the older controller freezes it
    w.Step(30);
    EXPECT_NEAR(timer.GetTimer(), 1.5f, 1e-4f);

    game.StartGame();  // a new run resets it and lets it go again
    EXPECT_EQ(timer.GetTimer(), 0);
    w.Step(150 * 60);  // two and a half minutes
    EXPECT_EQ(timer.GetMinutes(), 2);

    game.Win();  // the winning time stays on screen
    const float won = timer.GetTimer();
    const std::string shown = timer.text->text;
    w.Step(60);
    EXPECT_EQ(timer.GetTimer(), won);
    EXPECT_EQ(timer.text->text, shown);
}
