/*
 * Checks the vector helpers against values worked out by hand, with most attention to inputs where
 * plain formulas break down: zero and tiny vectors, parallel or opposite directions, and steps
 * longer than the distance left. Angles are in degrees. A tolerance of 0, or EXPECT_EQ, marks
 * results that must come out exact; the others allow for float rounding.
 */
#include "common/Vec3.h"

#include <gtest/gtest.h>

#include "common/Vec2.h"
#include "tests/common/MathTestUtil.h"

namespace common {
namespace {

using test::VecNear;

struct SignedAngleCase {
    Vec3 from, to, axis;
    float expected;
};

TEST(SignedAngle, IsPositiveForAClockwiseTurnAboutTheAxis) {
    // Left-handed world: yawing from forward to right about up is a positive turn.
    const SignedAngleCase cases[] = {
        {Vec3::forward(), Vec3::right(), Vec3::up(), 90},
        {Vec3::forward(), Vec3::left(), Vec3::up(), -90},
        {Vec3::forward(), Vec3::right(), Vec3::down(), -90},
        {Vec3::forward(), {1, 0, 1}, Vec3::up(), 45},
        {Vec3::forward(), {-1, 0, -1}, Vec3::up(), -135},
        {Vec3::forward(), Vec3::back(), Vec3::up(), 180},      // opposite: positive
        {Vec3::forward(), {0, 0, 3}, Vec3::up(), 0},           // parallel
        {Vec3::forward(), Vec3::up(), Vec3::right(), -90},     // about right, forward to up
        {Vec3::forward(), Vec3::down(), Vec3::right(), 90},    // pitching down is positive
        {Vec3::right(), Vec3::up(), Vec3::forward(), 90},      // rolling right to up
        {{0, 0, 0}, Vec3::right(), Vec3::up(), 0},             // zero vector: no angle
        {{1e-8f, 0, 0}, {0, 1e-8f, 0}, Vec3::forward(), 0},    // too short to have a direction
    };
    for (const auto& c : cases)
        EXPECT_NEAR(SignedAngle(c.from, c.to, c.axis), c.expected, 1e-3f)
            << "(" << c.to.x << "," << c.to.y << "," << c.to.z << ")";
}

TEST(Angle, IsUnsignedAndIgnoresLength) {
    EXPECT_NEAR(Angle({2, 0, 0}, {0, 0, -7}), 90, 1e-4f);
    EXPECT_NEAR(Angle({1, 1, 0}, {-1, -1, 0}), 180, 1e-3f);
    // Parallel vectors whose cosine rounds past 1 are clamped, never NaN.
    for (Vec3 v : {Vec3{1, 2, 3}, Vec3{0.1f, 0.7f, 0.3f}, Vec3{1e3f, -3e-2f, 7}}) {
        // Near 0 and 180 degrees a tiny cosine error grows into a visible angle: a cosine short of
        // 1 by 1e-7 already means about 0.026 degrees. Hence the wide tolerance.
        EXPECT_NEAR(Angle(v, v * 3.3f), 0, 0.05f);
        EXPECT_NEAR(Angle(v, -v), 180, 0.05f);
    }
    // Angle still measures vectors of length 1e-6, a length that normalized() turns into zero.
    EXPECT_NEAR(Angle({1e-6f, 0, 0}, {0, 1e-6f, 0}), 90, 1e-3f);
}

TEST(Vec3Normalize, GivesZeroForTheZeroAndTinyVectors) {
    EXPECT_EQ(Vec3{}.normalized().sqrMagnitude(), 0);
    // The cut-off for having a direction lies between the two lengths tried here: 1e-6 gives zero,
    // 3e-5 gives a full unit vector.
    EXPECT_EQ((Vec3{1e-6f, 0, 0}.normalized().sqrMagnitude()), 0);
    EXPECT_TRUE(VecNear(Vec3{0, 3e-5f, 0}.normalized(), Vec3::up(), 1e-6f));
    EXPECT_EQ(Vec2{}.normalized(), Vec2{});
}

TEST(MoveTowards, StepsByTheDistanceAndLandsExactlyOnTheTarget) {
    EXPECT_TRUE(VecNear(MoveTowards({0, 0, 0}, {10, 0, 0}, 3), {3, 0, 0}, 1e-6f));
    // The step of 5 exceeds the distance of about 1.414, so the target itself must come back,
    // compared without tolerance.
    EXPECT_EQ(MoveTowards({0, 0, 0}, {1, 1, 0}, 5).x, 1.0f);
    // With start and target equal there is no direction to back away in, so even a negative step
    // leaves the point in place.
    EXPECT_EQ(MoveTowards({1, 2, 3}, {1, 2, 3}, -1).y, 2.0f);
    // A negative distance backs away.
    EXPECT_TRUE(VecNear(MoveTowards({0, 0, 0}, {0, 0, 10}, -2), {0, 0, -2}, 1e-6f));
}

TEST(Projection, SplitsAVectorAlongAndAcrossANormal) {
    const Vec3 v{3, 4, 5}, n{0, 2, 0};
    // The normal need not have unit length: the dot product 8 over the squared length 4 gives 2,
    // and 2 times n is {0, 4, 0}.
    EXPECT_TRUE(VecNear(Project(v, n), {0, 4, 0}, 1e-6f));
    EXPECT_TRUE(VecNear(ProjectOnPlane(v, n), {3, 0, 5}, 1e-6f));
    // A zero normal projects to zero, which leaves the whole of v as the part across it.
    EXPECT_TRUE(VecNear(Project(v, {0, 0, 0}), {0, 0, 0}, 0));
    EXPECT_TRUE(VecNear(ProjectOnPlane(v, {0, 0, 0}), v, 0));
    EXPECT_TRUE(VecNear(Reflect({1, -2, 0}, Vec3::up()), {1, 2, 0}, 1e-6f));
}

TEST(Vec3Helpers, ClampMinMaxLerpAndDistance) {
    // Length 50 is cut to 5, so each component shrinks to a tenth; the next vector, of length 5,
    // is under its limit of 6 and stays untouched.
    EXPECT_TRUE(VecNear(ClampMagnitude({0, 30, 40}, 5), {0, 3, 4}, 1e-5f));
    EXPECT_TRUE(VecNear(ClampMagnitude({0, 3, 4}, 6), {0, 3, 4}, 0));
    EXPECT_TRUE(VecNear(Min({1, 5, -2}, {3, 0, -1}), {1, 0, -2}, 0));
    EXPECT_TRUE(VecNear(Max({1, 5, -2}, {3, 0, -1}), {3, 5, -1}, 0));
    EXPECT_TRUE(VecNear(Lerp({0, 0, 0}, {10, 20, 0}, 1.5f), {10, 20, 0}, 0));
    EXPECT_TRUE(VecNear(LerpUnclamped({0, 0, 0}, {10, 20, 0}, 1.5f), {15, 30, 0}, 1e-5f));
    EXPECT_FLOAT_EQ(Distance({1, 1, 1}, {4, 5, 1}), 5);
}

}  // namespace
}  // namespace common
