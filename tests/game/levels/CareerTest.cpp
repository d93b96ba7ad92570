// A career level run: the opening, the countdown and its extra-time offer, the end of
// the run (unlocking, coins, counter), pause, and the ways out.
#include <gtest/gtest.h>

#include <vector>

#include "engine/core/FieldCodecs.h"
#include "engine/render/Light.h"
#include "engine/render/RenderSettings.h"
#include "engine/ui/Image.h"
#include "engine/ui/UiBinding.h"
#include "game/levels/CutSceneCamera.h"
#include "tests/game/levels/CareerWorld.h"

// Registers the coin store with the engine's type system. The class comes from a shared test
// header, and it has no fields or operations to list here.
KINETIC_TYPE(testsupport::TestCoinStore, engine::core::Behaviour) {}

namespace careertest {

// The scene JSON creates the probe by this type name, and the "Hit" operation is what a UiBinding
// looks up when a cut scene's end event is bound to it.
KINETIC_TYPE(EndProbe, engine::core::Behaviour) { t.op("Hit", &EndProbe::Hit); }

namespace {

using game::levels::GameplayScript_Handler;
using game::levels::TimerScript;

TEST(CareerOpening, BuildsTheChosenLevelAndCharacterAtItsStartAndShowsTheObjectivesAfterTheLoadingScreen) {
    // Selected and unlocked differ on purpose, so a controller that mixed up the two stored keys
    // would fail the next two checks.
    CareerWorld w(1, 2);
    EXPECT_EQ(w.controller().selectedLevel, 1);
    EXPECT_EQ(w.controller().unlockedLevel, 2);
    ASSERT_NE(w.player(), nullptr);
    EXPECT_TRUE(w.world->Find("Level1")->activeSelf());
    EXPECT_EQ(w.world->Find("Level0"), nullptr);
    // The character starts on level 1's start, 100 units along X.
    EXPECT_NEAR(w.player()->transform().position().x, 100, 0.01);
    EXPECT_EQ(w.store->GetInt(keys::ComingFromGP), 1);
    // Level 1 is a night level.
    EXPECT_FLOAT_EQ(w.world->Find("Sun")->GetComponent<engine::render::Light>()->intensity, 0.1f);
    EXPECT_EQ(engine::render::RenderSettings::Of(*w.world).skybox.name(), "night");

    EXPECT_TRUE(w.Shown("Loading"));
    EXPECT_FALSE(w.Shown("Buttons"));
    w.StepUntil([&] { return w.Shown("Objectives"); });
    EXPECT_FALSE(w.Shown("Loading"));
    EXPECT_EQ(w.Label("ObjText"), "Objective 1");
    // The countdown waits for play to begin: the objectives' OK.
    EXPECT_FALSE(w.timer().gameObject().activeSelf());
    w.controller().closeObjectiveDialoug();
    w.Step(3);
    EXPECT_TRUE(w.timer().gameObject().activeSelf());
    EXPECT_TRUE(w.Shown("Buttons"));
    // The level allots 100 s, so anything less means the countdown has begun to run.
    EXPECT_LT(w.timer().time, 100);
    // rfind from position 0 tests for a prefix. 100 s is 1:40, so the minutes are fixed at 01
    // while the seconds are left open.
    EXPECT_EQ(w.Label("TimerText").rfind("Time Left: 01:", 0), 0u) << w.Label("TimerText");
}

TEST(CareerOpening, DayLevelsLightTheSceneFully) {
    CareerWorld w(0, 0);
    EXPECT_FLOAT_EQ(w.world->Find("Sun")->GetComponent<engine::render::Light>()->intensity, 1.0f);
    EXPECT_EQ(engine::render::RenderSettings::Of(*w.world).skybox.name(), "day");
}

// Gives the current level a cut scene of `seconds` whose end event the probe counts.
EndProbe* WithCutScene(CareerWorld& w, float seconds) {
    // The world has already run one frame by now, but the loading screen is still up. The cut
    // scene fields must be set before it closes, because the opening goes on from there.
    auto& model = w.model();
    model.containsCutScene = true;
    model.cutSceneDuration = seconds;
    auto* probe = w.world->Find("Probe")->GetComponent<EndProbe>();
    // Binds by operation name, the same way a scene file would, so the probe counts calls made
    // through the real event path.
    model.onCutSceneEndEvent.push_back(engine::ui::UiBinding::To(*probe, "Hit"));
    return probe;
}

TEST(CareerOpening, ASkippedCutSceneRaisesItsEndEventOnceAndShowsTheObjectives) {
    CareerWorld w(0, 0);
    auto& model = w.model();
    EndProbe* probe = WithCutScene(w, 2);
    // Past the loading screen and half the cut scene: the skip button is up.
    w.StepUntil([&] { return w.Shown("Skip"); });
    EXPECT_FALSE(w.Shown("Objectives"));
    // Everything checked next must hold without another frame: the skip raises the event, brings
    // up the objectives and buttons, and hides itself.
    w.controller().skipButtonPressed();
    EXPECT_EQ(probe->calls, 1);
    EXPECT_TRUE(w.Shown("Objectives"));
    EXPECT_TRUE(w.Shown("Buttons"));
    EXPECT_FALSE(w.Shown("Skip"));
    // A second skip by another route. Together with the 180 frames (3 s, against a cut scene of 2
    // s) it covers both ways the end event could be raised again.
    model.skipCutSceneHandler();  // the skip button bound straight to the model as well
    w.Step(180);                  // well past the cut scene's own end
    EXPECT_EQ(probe->calls, 1);
}

TEST(CareerOpening, ACutSceneThatRunsOutRaisesItsEndEventOnce) {
    CareerWorld w(0, 0);
    EndProbe* probe = WithCutScene(w, 1);
    // 150 frames are 2.5 s. The loading screen takes 0.5 s and the cut scene 1 s, which leaves a
    // second in which a repeated event would show.
    w.Step(150);
    EXPECT_EQ(probe->calls, 1);
    EXPECT_TRUE(w.Shown("Objectives"));
}

TEST(CareerOpening, TheFlyThroughGlidesAlongItsWaypointsByDistance) {
    using game::levels::CutSceneCamera;
    const std::vector<common::Vec3> path{{0, 0, 0}, {10, 0, 0}, {10, 0, 10}};
    EXPECT_EQ(CutSceneCamera::PointAlong(path, 0), (common::Vec3{0, 0, 0}));
    // The path is 20 units long, so 0.25 means 5 units, halfway along the first leg. 0.75 means 15
    // units, which is 5 into the second.
    EXPECT_EQ(CutSceneCamera::PointAlong(path, 0.25f), (common::Vec3{5, 0, 0}));
    EXPECT_EQ(CutSceneCamera::PointAlong(path, 0.75f), (common::Vec3{10, 0, 5}));
    EXPECT_EQ(CutSceneCamera::PointAlong(path, 1), (common::Vec3{10, 0, 10}));
    // Progress beyond 1 stays on the last waypoint instead of running on past it.
    EXPECT_EQ(CutSceneCamera::PointAlong(path, 2), (common::Vec3{10, 0, 10}));
}

// ---------------------------------------------------------------- the countdown

TEST(Countdown, LabelShowsWholeMinutesAndRoundedSeconds) {
    EXPECT_EQ(TimerScript::Label(125), "Time Left: 02:05");
    // The seconds are rounded, not cut off: 9.9 shows as 10. The colour test below relies on this.
    EXPECT_EQ(TimerScript::Label(9.9f), "Time Left: 00:10");
    EXPECT_EQ(TimerScript::Label(600), "Time Left: 10:00");
}

TEST(Countdown, TurnsRedBelowTenSecondsAndStaysRedAfterExtraTime) {
    CareerWorld w(0, 0);
    // The allotment and the running time are both set, so the countdown begins at 9.9 whichever of
    // them it starts from.
    w.model().timeAloted = 9.9f;
    w.timer().time = 9.9f;
    w.BeginPlay();
    auto* label = w.world->Find("Canvas/TimerText")->GetComponent<engine::ui::Text>();
    w.Step(2);
    EXPECT_EQ(label->text, "Time Left: 00:10");
    // Red goes by the time itself and not by the text: the label still reads 10 while the value is
    // already below ten.
    EXPECT_EQ(label->color, (common::Color{1, 0, 0, 1}));
    // Stands in for extra time. Going back above ten seconds does not bring the old colour back.
    w.timer().time = 40;
    w.Step(3);
    EXPECT_EQ(label->color, (common::Color{1, 0, 0, 1}));
}

struct OfferCase {
    float left;
    bool offered;
};
class CountdownOffer : public ::testing::TestWithParam<OfferCase> {};

TEST_P(CountdownOffer, TheExtraTimeOfferShowsAtHalfASecondOrLess) {
    CareerWorld w(0, 0);
    TimerScript& timer = w.timer();
    timer.time = GetParam().left;
    // Called by hand, so no frame's time is taken off first. One frame of 1/60 s would carry 0.51
    // down to about 0.493 and across the boundary.
    timer.LateUpdate();
    EXPECT_EQ(w.Shown("Offer"), GetParam().offered);
    EXPECT_EQ(timer.stopTimer, GetParam().offered);
}

// The limit is inclusive: 0.5 itself brings the offer and stops the timer, while 0.51 does
// neither.
INSTANTIATE_TEST_SUITE_P(Boundary, CountdownOffer,
                         ::testing::Values(OfferCase{0.6f, false}, OfferCase{0.51f, false}, OfferCase{0.5f, true},
                                           OfferCase{0.0f, true}));

TEST(Countdown, WithoutAVideoTheLevelFailsOnThe248thFrameOfTheOffer) {
    CareerWorld w(0, 0);
    w.BeginPlay();
    auto* ring = w.world->Find("Canvas/Ring")->GetComponent<engine::ui::Image>();
    // Already under the half-second limit, so the very next frame opens the offer.
    w.timer().time = 0.45f;
    w.Step();
    ASSERT_TRUE(w.Shown("Offer"));
    // The frame that opened the offer counts as the first, hence the 1 added to the frames
    // StepUntil took.
    const int frames = 1 + w.StepUntil([&] { return w.controller().IsLevelOver(); });
    EXPECT_EQ(frames, 248);
    EXPECT_GT(ring->fillAmount(), 0.99f);
    EXPECT_FALSE(w.timer().gameObject().activeSelf());
    // The failed screen, 1 s of scaled time after the fail.
    w.StepUntil([&] { return w.Shown("Failed"); });
    EXPECT_FLOAT_EQ(w.timeScale(), 0.01f);
    EXPECT_FALSE(w.Shown("Complete"));
}

TEST(Countdown, AWatchedVideoAddsTimeAndCountsOnFromAnEmptyRing) {
    CareerWorld w(0, 0);
    w.BeginPlay();
    auto* ring = w.world->Find("Canvas/Ring")->GetComponent<engine::ui::Image>();
    w.timer().time = 0.45f;
    w.Step(20);
    ASSERT_TRUE(w.Shown("Offer"));
    // The ring must have begun to fill, or the check that the video empties it would prove
    // nothing.
    ASSERT_GT(ring->fillAmount(), 0);
    w.floor().rewardedVideoWatched.Raise();
    EXPECT_FALSE(w.Shown("Offer"));
    EXPECT_FLOAT_EQ(ring->fillAmount(), 0);
    EXPECT_FALSE(w.timer().stopTimer);
    const float granted = w.timer().time;
    // The scene grants 30 s, added to the 0.45 s that were left instead of replacing them.
    EXPECT_NEAR(granted, 30.45f, 0.05f);
    w.Step(60);
    // One chain of steps, not two: about one frame's time per frame.
    EXPECT_NEAR(w.timer().time, granted - 60.0f / 60, 0.1f);
    EXPECT_FALSE(w.controller().IsLevelOver());
}

// ---------------------------------------------------------------- the end of the run

struct UnlockCase {
    // Levels count from 0, so 11 is the last of the twelve. The last field is the highest unlocked
    // level expected after the win.
    int selected;
    int unlocked;
    int after;
};
class Unlocking : public ::testing::TestWithParam<UnlockCase> {};

TEST_P(Unlocking, CompletingTheHighestUnlockedLevelUnlocksTheNextOneExceptOnTheLast) {
    const auto c = GetParam();
    CareerWorld w(c.selected, c.unlocked);
    w.controller().levelFail_CompleteStatusEvent(true);
    w.StepUntil([&] { return w.Shown("Complete"); });
    // The stored key and the controller's own copy must agree, since each is read separately.
    EXPECT_EQ(w.store->GetInt(keys::TotalLevelsUnlocked), c.after);
    EXPECT_EQ(w.controller().unlockedLevel, c.after);
}

INSTANTIATE_TEST_SUITE_P(TwelveLevels, Unlocking,
                         ::testing::Values(UnlockCase{0, 0, 1},      // the highest: the next opens
                                           UnlockCase{10, 10, 11},   // up to the last one
                                           UnlockCase{11, 11, 11},   // the last unlocks nothing
                                           UnlockCase{0, 11, 11},    // a replay unlocks nothing
                                           UnlockCase{4, 7, 7}));    // nor does one in the middle

TEST(LevelEnd, TheCoinCounterRunsUpThroughTheWholeBalanceInStepsOf25) {
    CareerWorld w(0, 0);
    // The reward brings the balance to 100. The counter then runs from 0 to that total, not from
    // the old 75.
    w.coins->balance = 75;
    w.coins->reward = 25;
    w.controller().levelFail_CompleteStatusEvent(true);
    std::vector<std::string> shown;
    for (int i = 0; i < 200; ++i) {
        w.Step();
        const std::string s = w.Label("Coins");
        // Keeps only changes: the empty label before the counter starts and the frames that repeat
        // a value are left out, so the list holds each step once.
        if (!s.empty() && (shown.empty() || shown.back() != s)) shown.push_back(s);
    }
    EXPECT_EQ(shown, (std::vector<std::string>{"0", "25", "50", "75", "100"}));
    EXPECT_EQ(w.coins->balance, 100);
    EXPECT_EQ(w.controller().totalCoins, 100);
}

TEST(LevelEnd, WithoutACoinStoreNothingIsAwardedAndTheCounterDoesNotRun) {
    CareerWorld w(0, 0, false);
    w.controller().levelFail_CompleteStatusEvent(true);
    w.StepUntil([&] { return w.Shown("Complete"); });
    // The complete screen is already up. These frames give a counter time to start, so that the
    // empty label means it never ran.
    w.Step(30);
    EXPECT_EQ(w.Label("Coins"), "");
    // Unlocking does not depend on the coin store: level 0 was the highest, so level 1 still
    // opens.
    EXPECT_EQ(w.store->GetInt(keys::TotalLevelsUnlocked), 1);
}

TEST(LevelEnd, ARunEndsOnceAndItsScreenFollowsOneScaledSecondLater) {
    CareerWorld w(0, 0);
    int ends = 0;
    auto sub = w.floor().levelEnded.Listen([&](bool) { ++ends; });
    w.controller().levelFail_CompleteStatusEvent(false);
    w.controller().levelFail_CompleteStatusEvent(true);  // arrives while the first is under way
    EXPECT_TRUE(w.floor().run.levelOver);
    // 57 frames are 0.95 s and the next 6 make it 1.05 s, so the two checks bracket the one-second
    // delay with three frames to spare on either side.
    w.Step(57);
    EXPECT_FALSE(w.Shown("Failed"));
    w.Step(6);
    EXPECT_TRUE(w.Shown("Failed"));
    // Long enough for the ignored win to show its screen, had it been accepted after the fail.
    w.Step(200);
    EXPECT_FALSE(w.Shown("Complete"));
    EXPECT_EQ(ends, 1);
    EXPECT_FLOAT_EQ(w.timeScale(), 0.01f);
}

class NextLevel : public ::testing::TestWithParam<int> {};

TEST_P(NextLevel, NextGoesToTheLevelSelectionWithTheFollowingLevel) {
    // Every level is unlocked, so only the position of the selected one matters here.
    CareerWorld w(GetParam(), kCareerLevels - 1);
    w.controller().next();
    w.Step();
    EXPECT_EQ(w.store->GetInt(keys::SelectedLevel), GetParam() + 1);
    EXPECT_EQ(w.store->GetInt(keys::NextLevel), 1);
    EXPECT_EQ(w.world->scenes().activeSceneIndex(), 1);
}

// The first, one in the middle, the last but one.
INSTANTIATE_TEST_SUITE_P(TwelveLevels, NextLevel, ::testing::Values(0, 5, kCareerLevels - 2));

TEST(Leaving, NextOnTheLastLevelGoesHomeWithoutTouchingTheKeys) {
    CareerWorld w(kCareerLevels - 1, kCareerLevels - 1);
    w.controller().next();
    // Home is the same scene index as the level selection, so the untouched keys are what tells
    // the two ways out apart. The limit of 120 frames makes a missing scene change fail the next
    // check instead of running on.
    w.StepUntil([&] { return w.world->scenes().activeSceneIndex() == 1; }, 120);
    EXPECT_EQ(w.world->scenes().activeSceneIndex(), 1);
    EXPECT_EQ(w.store->GetInt(keys::SelectedLevel), kCareerLevels - 1);
    EXPECT_EQ(w.store->GetInt(keys::NextLevel), 0);
    EXPECT_FLOAT_EQ(w.timeScale(), 1);
}

TEST(Leaving, LoadingPercentShowsTheWholePartOnly) {
    // As a float 0.89 lies slightly below 0.89. Multiplied in float it rounds to 89, but
    // truncating a double product of the same value would give 88.
    EXPECT_EQ(GameplayScript_Handler::LoadingPercentText(0.89f), "89%");
    EXPECT_EQ(GameplayScript_Handler::LoadingPercentText(0.9f), "90%");
    EXPECT_EQ(GameplayScript_Handler::LoadingPercentText(0.999f), "99%");
    EXPECT_EQ(GameplayScript_Handler::LoadingPercentText(0), "0%");
}

TEST(Leaving, TheLoadingBarCreepsToFullIn334StepsWhileLoading) {
    CareerWorld w(0, 0);
    auto& c = w.controller();
    c.LoadingImage->SetFillAmount(0);
    // Set by hand and driven through FixedUpdate, so the bar is tested without a scene load. With
    // equal steps, 333 that fall short and 334 that suffice mean a step of at least 1/334 and less
    // than 1/333.
    c.Isloading = true;
    for (int i = 0; i < 333; ++i) c.FixedUpdate();
    EXPECT_TRUE(c.Isloading);
    EXPECT_LT(c.LoadingImage->fillAmount(), 1);
    c.FixedUpdate();
    EXPECT_FLOAT_EQ(c.LoadingImage->fillAmount(), 1);
    EXPECT_FALSE(c.Isloading);
}

// ---------------------------------------------------------------- pause

TEST(Pause, EscapePausesAtAHundredthAndResumeRestoresFullSpeed) {
    CareerWorld w(0, 0);
    w.BeginPlay();
    const auto f = w.input->frame();
    // Script lines name absolute frames, and BeginPlay takes as many as the opening needs. The tap
    // is therefore placed one frame after the current count.
    w.input->SetScript(engine::input::InputScript::Parse(std::to_string(f + 1) + " key Escape tap\n"));
    w.Step(3);
    EXPECT_TRUE(w.Shown("Pause"));
    EXPECT_FLOAT_EQ(w.timeScale(), 0.01f);
    // The player is paused with the screen, so nothing eases time back up.
    EXPECT_TRUE(w.floor().run.paused);
    // A second of frames in which anything that eased time back to full speed would show.
    w.Step(60);
    EXPECT_FLOAT_EQ(w.timeScale(), 0.01f);
    w.controller().resumeGameplay();
    EXPECT_FALSE(w.Shown("Pause"));
    EXPECT_FLOAT_EQ(w.timeScale(), 1);
    EXPECT_FALSE(w.floor().run.paused);
    EXPECT_FALSE(w.player()->paused);
}

}  // namespace
}  // namespace careertest
