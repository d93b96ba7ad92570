/*
 * Checks how scaled time drives fixed steps, frame updates, delayed invokes and coroutines. Each
 * test builds its own world with MakeWorld, attaches a Behaviour that counts or records its
 * callbacks, advances the world by hand with Step or Run, and then compares the counts. Time moves
 * by the number passed in, so every expected count can be worked out from the frame length, the
 * scale and the 0.02 s fixed step. Tests that use a scale set it before the first step, since a
 * later change would shift those counts.
 */
#include <gtest/gtest.h>

#include "tests/engine/core/Fixture.h"
#include "engine/core/FieldCodecs.h"

using namespace engine::core;
using coretest::MakeWorld;
using coretest::Probe;

struct ScaleCase {
    float scale;
    int frames;       // frames of 1/60 s
    int fixedSteps;   // expected fixed steps over them
};

class TimeScale : public ::testing::TestWithParam<ScaleCase> {};

TEST_P(TimeScale, FixedStepsFollowScaledTime) {
    auto [scale, frames, expected] = GetParam();
    auto w = MakeWorld();
    auto& p = w->CreateObject("P").AddComponent<Probe>();
    w->time().SetTimeScale(scale);
    // Largest number of fixed steps inside one frame. At scale 1 a frame is about 0.0167 s,
    // shorter than a step, so two steps in one frame would mean time was handed out in lumps.
    int maxPerFrame = 0;
    for (int i = 0; i < frames; ++i) {
        int before = p.fixedCalls;
        w->Step(1.0f / 60.0f);
        maxPerFrame = std::max(maxPerFrame, p.fixedCalls - before);
    }
    EXPECT_EQ(p.fixedCalls, expected);
    EXPECT_LE(maxPerFrame, 1);
    EXPECT_EQ(p.updateCalls, frames);  // Update runs every frame, even at scale 0
}

// Expected steps are frames / 60 * scale / 0.02: 600 frames at scale 0.1 are 10 s unscaled, 1 s
// scaled, hence 50 steps.
INSTANTIATE_TEST_SUITE_P(Scales, TimeScale,
                         ::testing::Values(ScaleCase{1.0f, 60, 50}, ScaleCase{0.1f, 600, 50},
                                           ScaleCase{0.01f, 600, 5}, ScaleCase{0.0f, 120, 0}));

TEST(Time, ASlowFrameCatchesUpAtMostAThirdOfASecond) {
    auto w = MakeWorld();
    auto& p = w->CreateObject("P").AddComponent<Probe>();
    w->Step(2.0f);
    // The 2 s frame is cut to 1/3 s, and 0.3333 / 0.02 = 16.67 leaves 16 whole steps;
    // unscaledDeltaTime keeps the full 2 s.
    EXPECT_FLOAT_EQ(w->time().deltaTime, 1.0f / 3.0f);
    EXPECT_EQ(p.fixedCalls, 16);
    EXPECT_FLOAT_EQ(w->time().unscaledDeltaTime, 2.0f);
    EXPECT_EQ(w->time().frameCount, 1u);
}

TEST(Time, FixedUpdateSeesTheFixedStepAsFrameTime) {
    auto w = MakeWorld();
    struct Reader : Behaviour {
        float seen = 0;
        void FixedUpdate() override { seen = time().deltaTime; }
    };
    auto& r = w->CreateObject("R").AddComponent<Reader>();
    w->time().SetTimeScale(0.5f);
    for (int i = 0; i < 10; ++i) w->Step(0.05f);
    EXPECT_FLOAT_EQ(r.seen, 0.02f);
    // Outside the fixed steps the frame's own value is back: 0.05 * 0.5 = 0.025, not the 0.02 that
    // FixedUpdate read.
    EXPECT_FLOAT_EQ(w->time().deltaTime, 0.025f);
}

class DelayedUnderScale : public ::testing::TestWithParam<float> {};

TEST_P(DelayedUnderScale, InvokesAndRoutinesWaitScaledTime) {
    const float scale = GetParam();
    auto w = MakeWorld();
    // Records the world time at each resume, so the test can tell the end of the wait from the
    // frame after it.
    struct Waiter : Behaviour {
        std::vector<double> resumed;
        Routine Run() {
            co_await WaitForSeconds{0.5f};
            resumed.push_back(world().time().time);
            co_await NextFrame{};
            resumed.push_back(world().time().time);
        }
    };
    auto& go = w->CreateObject("W");
    auto& p = go.AddComponent<Probe>();
    auto& waiter = go.AddComponent<Waiter>();
    w->time().SetTimeScale(scale);
    p.Invoke("Ping", 0.5f);
    waiter.StartCoroutine(waiter.Run());
    // Run until 0.49 s of scaled time have passed: nothing yet.
    const float dt = 0.01f;
    // Scale 0 gets a fixed 200 frames because the division has no answer there. At scale 0.1 a
    // frame is worth 0.001 s, so about 490 frames pass.
    const int before = scale == 0 ? 200 : static_cast<int>(0.49f / (dt * scale));
    for (int i = 0; i < before; ++i) w->Step(dt);
    EXPECT_EQ(p.pings, 0);
    EXPECT_TRUE(waiter.resumed.empty());
    EXPECT_TRUE(p.IsInvoking("Ping"));
    // Adds 0.03 s of scaled time, which crosses the 0.5 s mark; the 2 extra frames cover the
    // rounding down of both casts and the frame that NextFrame waits for.
    const int after = scale == 0 ? 200 : static_cast<int>(0.03f / (dt * scale)) + 2;
    for (int i = 0; i < after; ++i) w->Step(dt);
    if (scale == 0) {
        EXPECT_EQ(p.pings, 0);
        EXPECT_TRUE(waiter.resumed.empty());
    } else {
        EXPECT_EQ(p.pings, 1);
        ASSERT_EQ(waiter.resumed.size(), 2u);
        // The tolerance allows for rounding in a time summed from many small frames.
        EXPECT_GE(waiter.resumed[0], 0.5 - 1e-6);
        EXPECT_GT(waiter.resumed[1], waiter.resumed[0]);
        EXPECT_FALSE(p.IsInvoking("Ping"));
    }
}

INSTANTIATE_TEST_SUITE_P(Scales, DelayedUnderScale, ::testing::Values(1.0f, 0.1f, 0.01f, 0.0f));

TEST(Delayed, ThreeStepResetsRunOnTheThirdFixedStep) {
    // A reset scheduled from a fixed step, three steps ahead, lands inside the third step.
    auto w = MakeWorld();
    struct Resetter : Behaviour {
        int steps = 0, resetAt = -1;
        bool scheduled = false;
        void FixedUpdate() override {
            // Counting comes first, so Reset reads the number of the latest step whose FixedUpdate
            // has run.
            ++steps;
            if (!scheduled) {
                scheduled = true;
                Invoke("Reset", time().deltaTime * 3);
            }
        }
        void Reset() { resetAt = steps; }
    };
    // Invoke finds its target by name, so Reset must be registered before the first step. The
    // static runs the registration once per process.
    static bool registered = [] {
        static TypeRegistrar<Resetter, Behaviour> r("Resetter", [](TypeBuilder<Resetter>& t) { t.op("Reset", &Resetter::Reset); });
        return true;
    }();
    (void)registered;
    auto& r = w->CreateObject("R").AddComponent<Resetter>();
    for (int i = 0; i < 10; ++i) w->Step(0.02f);
    // Step 1 schedules 0.06 s ahead, which is three steps of 0.02 s, so the reset runs after
    // FixedUpdate of step 4 and before that of step 5.
    EXPECT_EQ(r.resetAt, 4);  // scheduled in step 1, due at step 1 + 3
}

TEST(Delayed, CancelByNameAllAndDeathOfTheOwner) {
    auto w = MakeWorld();
    auto& go = w->CreateObject("P");
    auto& p = go.AddComponent<Probe>();
    p.Invoke("Ping", 0.1f);
    p.InvokeRepeating("Ping", 0.2f, 0.1f);
    // One cancel by name must drop both the single and the repeating call.
    p.CancelInvoke("Ping");
    EXPECT_FALSE(p.IsInvoking());
    p.InvokeRepeating("Ping", 0.0f, 0.1f);
    for (int i = 0; i < 26; ++i) w->Step(0.01f);  // t = 0.26: calls at 0, 0.1, 0.2
    EXPECT_EQ(p.pings, 3);
    p.Invoke("NoSuchOp", 0);
    EXPECT_TRUE(w->log().Contains("NoSuchOp"));
    w->Destroy(go);
    w->Run(30, 0.01f);
    EXPECT_EQ(w->pendingInvokeCount(), 0u);
}

TEST(Routines, StopWhenTheirObjectIsDeactivatedAndNestedRoutinesFinishFirst) {
    auto w = MakeWorld();
    struct Steps : Behaviour {
        std::vector<std::string> log;
        Routine Inner() {
            log.push_back("inner-start");
            co_await NextFrame{};
            log.push_back("inner-end");
        }
        Routine Outer() {
            log.push_back("outer-start");
            co_await Inner();
            log.push_back("outer-end");
            co_await WaitForSeconds{10};
            log.push_back("never");
        }
    };
    auto& go = w->CreateObject("S");
    auto& s = go.AddComponent<Steps>();
    s.StartCoroutine(s.Outer());
    // StartCoroutine runs the routine at once up to its first real wait, through the nested call,
    // before any frame has passed.
    EXPECT_EQ(s.log, (std::vector<std::string>{"outer-start", "inner-start"}));
    w->Run(3, 0.02f);
    EXPECT_EQ(s.log, (std::vector<std::string>{"outer-start", "inner-start", "inner-end", "outer-end"}));
    go.SetActive(false);
    // Deactivation alone does not remove the routine; the next step does, which is why the count
    // is read on both sides of it.
    EXPECT_EQ(w->routineCount() > 0, true);
    w->Step(0.02f);
    EXPECT_EQ(w->routineCount(), 0u);
    EXPECT_EQ(s.StartCoroutine(s.Outer()), 0u);  // an inactive object starts nothing
}
