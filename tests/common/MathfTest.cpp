/*
 * Pins the scalar and vector helpers to worked values, with most weight on SmoothDamp. Angle tests
 * come first, then folding, rounding and edge cases, then the spring. SmoothDamp updates its
 * velocity argument in place, so the spring tests carry that variable from step to step or reset
 * it before a new case. The vector tests reuse the scalar spring as their reference.
 */
#include "common/Mathf.h"

#include <gtest/gtest.h>

#include <cmath>

#include "tests/common/MathTestUtil.h"

namespace common {
namespace {

// The folding tests reuse this with current as the time and target as the interval length.
struct AngleCase {
    float current, target, expected;
};

// From 10 to 350 the plain difference is 340, which wraps to -20; from 1000 to 10 it is -990, and
// three full turns make it 90. A half turn reads +180 whichever way it is asked.
TEST(DeltaAngle, WrapsToTheShortestTurnWithHalfTurnsPositive) {
    const AngleCase cases[] = {
        {0, 90, 90},      {0, 270, -90},  {10, 350, -20},  {350, 10, 20},    {0, 180, 180},
        {180, 0, 180},    {90, -90, 180}, {0, -180, 180},  {0, 540, 180},    {-720, 30, 30},
        {45, 45, 0},      {0, 360, 0},    {0, -1e-6f, 0},  {1000, 10, 90},
    };
    for (const auto& c : cases)
        EXPECT_NEAR(DeltaAngle(c.current, c.target), c.expected, 1e-3f) << c.current << " -> " << c.target;
}

// From 350 to 10 the short way is +20, so halfway is 360 rather than 0, and a clamped t gives 370.
// MoveTowardsAngle differs when the step covers the whole gap: 30 exceeds 20, so it returns the
// target as given, 10.
TEST(AngleHelpers, LerpAndMoveTowardsTakeTheShortWayRoundWithoutWrapping) {
    EXPECT_FLOAT_EQ(LerpAngle(350, 10, 0.5f), 360);
    EXPECT_FLOAT_EQ(LerpAngle(10, 350, 0.5f), 0);
    EXPECT_FLOAT_EQ(LerpAngle(350, 10, 2), 370);  // t is clamped
    EXPECT_FLOAT_EQ(MoveTowardsAngle(350, 10, 5), 355);
    EXPECT_FLOAT_EQ(MoveTowardsAngle(350, 10, 30), 10);
    EXPECT_FLOAT_EQ(MoveTowardsAngle(10, 350, 5), 5);
}

// Negative times fold upward: -1 on a length of 3 gives 2. PingPong runs up and back over twice
// the length, so 6.5 on 2 is 2.5 into its second cycle of 4 and comes out at 1.5.
TEST(RepeatAndPingPong, FoldTimeOntoTheInterval) {
    const AngleCase repeat[] = {{0, 3, 0}, {1, 3, 1}, {3, 3, 0}, {7, 3, 1}, {-1, 3, 2}, {-3, 3, 0}, {2.5f, 1, 0.5f}};
    for (const auto& c : repeat) EXPECT_NEAR(Repeat(c.current, c.target), c.expected, 1e-6f) << c.current;
    const AngleCase pingPong[] = {{0, 2, 0}, {1, 2, 1}, {2, 2, 2}, {3, 2, 1}, {4, 2, 0},
                                  {5, 2, 1}, {-1, 2, 1}, {6.5f, 2, 1.5f}};
    for (const auto& c : pingPong) EXPECT_NEAR(PingPong(c.current, c.target), c.expected, 1e-6f) << c.current;
}

// Ties go to the even neighbour, so 2.5 and 1.5 both give 2, and the rule is the same below zero.
TEST(Rounding, RoundsHalfToEven) {
    const std::pair<float, int> cases[] = {{0.5f, 0}, {1.5f, 2}, {2.5f, 2}, {3.5f, 4}, {-2.5f, -2},
                                           {-3.5f, -4}, {2.4f, 2}, {2.6f, 3}, {-0.4f, 0}};
    for (auto [x, n] : cases) {
        EXPECT_EQ(RoundToInt(x), n) << x;
        EXPECT_EQ(Round(x), float(n)) << x;
    }
    EXPECT_EQ(FloorToInt(-0.5f), -1);
    EXPECT_EQ(CeilToInt(-0.5f), 0);
    EXPECT_EQ(CeilToInt(1.01f), 2);
}

TEST(ScalarHelpers, FollowTheirEdgeRules) {
    EXPECT_EQ(Sign(0.0f), 1);
    EXPECT_EQ(Sign(-0.0f), 1);
    EXPECT_EQ(Sign(-1e-30f), -1);
    // An empty range gives 0 instead of a division by zero.
    EXPECT_EQ(InverseLerp(2, 2, 5), 0);
    EXPECT_FLOAT_EQ(InverseLerp(2, 4, 3), 0.5f);
    EXPECT_EQ(InverseLerp(2, 4, 9), 1);
    EXPECT_EQ(Lerp(0, 10, -1), 0);
    EXPECT_EQ(LerpUnclamped(0, 10, -1), -10);
    // The curve is 3t² - 2t³: at 0.25 that is 0.1875 - 0.03125 = 0.15625, scaled by the range of
    // 2.
    EXPECT_FLOAT_EQ(SmoothStep(2, 4, 0.25f), 2 + 2 * 0.15625f);
    EXPECT_EQ(SmoothStep(2, 4, 7), 4);
    EXPECT_EQ(MoveTowards(0, 1, 0.25f), 0.25f);
    EXPECT_EQ(MoveTowards(0, -1, 0.25f), -0.25f);
    EXPECT_EQ(MoveTowards(0, 0.1f, 0.25f), 0.1f);
    EXPECT_EQ(Clamp(5, 0, 3), 3);
    EXPECT_EQ(Clamp01(-0.5f), 0);

    // The tolerance grows with the values: a gap of 0.5 passes at a million, while 0.00001 fails
    // at 1.
    EXPECT_TRUE(Approximately(1, 1 + 1e-7f));
    EXPECT_TRUE(Approximately(0, Epsilon));
    EXPECT_TRUE(Approximately(1e6f, 1e6f + 0.5f));
    EXPECT_FALSE(Approximately(1, 1.00001f));
    EXPECT_FALSE(Approximately(0, 1e-30f));
}

// Values worked out by hand from the spring formula (in double precision).
TEST(SmoothDamp, MatchesTheSpringStepByStep) {
    float v = 0;
    float x = SmoothDamp(0, 10, v, 1, 0.1f);
    EXPECT_NEAR(x, 0.1726341f, 1e-5f);
    EXPECT_NEAR(v, 3.2757886f, 1e-5f);
    // Continues from the first step's value and velocity, so an error there shows up here too.
    x = SmoothDamp(x, 10, v, 1, 0.1f);
    EXPECT_NEAR(x, 0.6105577f, 1e-5f);
    EXPECT_NEAR(v, 5.3653956f, 1e-5f);

    // Starts with a velocity pointing away from the target, which the spring must turn round
    // within the step.
    v = 1.5f;
    EXPECT_NEAR(SmoothDamp(5, -3, v, 0.3f, 1.0f / 60), 4.9776381f, 1e-5f);
    EXPECT_NEAR(v, -4.1102197f, 1e-4f);

    // A speed limit caps the change the spring sees at maxSpeed * smoothTime.
    v = 0;
    // The gap of 10 is cut to 2, a fifth, so both results are a fifth of the first step above:
    // 0.1726341 / 5 = 0.0345268.
    EXPECT_NEAR(SmoothDamp(0, 10, v, 1, 2, 0.1f), 0.0345268f, 1e-6f);
    EXPECT_NEAR(v, 0.6551577f, 1e-6f);
}

// A speed of 100 would cross the gap of 0.01 many times over in one step. The result must be
// exactly the target with the velocity cleared, or the value would swing past and back.
TEST(SmoothDamp, StopsAtTheTargetInsteadOfOvershooting) {
    float v = 100;
    EXPECT_EQ(SmoothDamp(9.99f, 10, v, 1, 0.1f), 10);
    EXPECT_EQ(v, 0);
    v = -100;  // from above
    EXPECT_EQ(SmoothDamp(10.01f, 10, v, 1, 0.1f), 10);
    EXPECT_EQ(v, 0);
    v = 0;  // sitting on the target
    EXPECT_EQ(SmoothDamp(10, 10, v, 1, 0.1f), 10);
    EXPECT_EQ(v, 0);
}

TEST(SmoothDamp, ZeroFrameTimeLeavesTheValueAndOnTargetTurnsVelocityNaN) {
    float v = 3;
    EXPECT_EQ(SmoothDamp(1, 10, v, 1, 0), 1);
    EXPECT_EQ(v, 3);

    // With neither gap nor time the value is still right but the velocity is lost, and a caller
    // that keeps it gets NaN from the next step as well.
    v = 0;
    EXPECT_EQ(SmoothDamp(10, 10, v, 1, 0), 10);
    EXPECT_TRUE(std::isnan(v));
    // The NaN is not laundered away by a later normal step.
    EXPECT_TRUE(std::isnan(SmoothDamp(5, 10, v, 1, 0.1f)));
}

// Each time is compared with an explicit 0.0001 using a separate velocity, so value and velocity
// must both match exactly.
TEST(SmoothDamp, TreatsTinyOrNegativeSmoothTimesAsTheMinimum) {
    for (float t : {0.0f, -1.0f, 0.00001f}) {
        float v = 0, vMin = 0;
        const float out = SmoothDamp(0, 10, v, t, 0.02f);
        EXPECT_TRUE(std::isfinite(out)) << t;
        EXPECT_EQ(out, SmoothDamp(0, 10, vMin, 0.0001f, 0.02f)) << t;
        EXPECT_EQ(v, vMin) << t;
        EXPECT_NEAR(out, 10, 1e-3f) << t;
    }
}

// 300 steps of 1/60 s are 5 s, over thirty smooth times.
TEST(SmoothDamp, SettlesOnTheTargetOverTime) {
    float x = 0, v = 0;
    for (int i = 0; i < 300; ++i) x = SmoothDamp(x, 1, v, 0.15f, 1.0f / 60);
    EXPECT_NEAR(x, 1, 1e-5f);
    EXPECT_NEAR(v, 0, 1e-4f);
}

// The nearest equivalent of 10 seen from 350 is 370, so the result must equal a plain spring
// toward 370 and come to rest there, not at 10.
TEST(SmoothDampAngle, HeadsForTheNearestEquivalentAndDoesNotWrap) {
    float va = 0, vb = 0;
    const float a = SmoothDampAngle(350, 10, va, 0.2f, 0.02f);
    EXPECT_EQ(a, SmoothDamp(350, 370, vb, 0.2f, 0.02f));
    EXPECT_EQ(va, vb);
    EXPECT_GT(a, 350);
    float x = 350, v = 0;
    for (int i = 0; i < 200; ++i) x = SmoothDampAngle(x, 10, v, 0.2f, 0.02f);
    EXPECT_NEAR(x, 370, 1e-3f);
}

TEST(SmoothDampVector, MovesEachAxisLikeTheScalarSpring) {
    Vec3 v{0, 1.5f, 0};
    float vx = 0, vy = 1.5f, vz = 0;
    const Vec3 out = SmoothDamp(Vec3{0, 5, 2}, Vec3{10, -3, 2}, v, 0.3f, 1.0f / 60);
    // These scalar calls also advance vx and vy, which the velocity check below relies on; z
    // starts on its target at rest and stays there.
    EXPECT_TRUE(test::VecNear(out, {SmoothDamp(0, 10, vx, 0.3f, 1.0f / 60), SmoothDamp(5, -3, vy, 0.3f, 1.0f / 60), 2},
                              1e-5f));
    EXPECT_TRUE(test::VecNear(v, {vx, vy, vz}, 1e-4f));
}

TEST(SmoothDampVector, LimitsTheLengthOfTheChangeNotEachAxis) {
    // Diagonal gap of length 10*sqrt(2); maxSpeed * smoothTime = 2 bounds its length.
    Vec3 v;
    const Vec3 out = SmoothDamp(Vec3{}, Vec3{10, 10, 0}, v, 1, 2, 0.1f);
    // Shared between two equal axes, this moves each by about 0.0244; a limit applied per axis
    // would move each by the full 0.0345.
    const float along = 0.0345268f;  // the scalar step for a change capped at 2
    EXPECT_TRUE(test::VecNear(out, Vec3{1, 1, 0}.normalized() * along, 1e-5f));
    EXPECT_TRUE(test::VecNear(v, Vec3{1, 1, 0}.normalized() * 0.6551577f, 1e-5f));
}

TEST(SmoothDampVector, StopsAtTheTargetWhenAStepWouldPassIt) {
    // Just z would overshoot, yet the whole vector must land on the target with no velocity left.
    Vec3 v{0, 0, 100};
    EXPECT_EQ(SmoothDamp(Vec3{1, 2, 2.99f}, Vec3{1, 2, 3}, v, 1, 0.1f), (Vec3{1, 2, 3}));
    EXPECT_EQ(v.sqrMagnitude(), 0);
    // Zero frame time: nothing moves, nothing turns NaN.
    v = {1, 0, 0};
    EXPECT_EQ(SmoothDamp(Vec3{0, 0, 0}, Vec3{5, 0, 0}, v, 1, 0), Vec3{});
    EXPECT_EQ(v, (Vec3{1, 0, 0}));
}

}  // namespace
}  // namespace common
