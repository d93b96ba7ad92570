/*
 * Fixes the rotation conventions first, by turning known directions, and then leans on them: later
 * tests use fromEuler as the reference for LookRotation, Slerp, Angle and RotateTowards. Random
 * cases use fixed seeds, so a failure repeats. Most comparisons go through RotationGap, which
 * treats q and -q as equal and does not depend on which Euler angles describe a rotation; exact
 * equality is kept for clamped ends, identities and signs.
 */
#include "common/Quat.h"

#include <gtest/gtest.h>

#include <cmath>

#include "common/Mathf.h"
#include "common/Random.h"
#include "tests/common/MathTestUtil.h"

namespace common {
namespace {

using test::RotationGap;
using test::VecNear;

// With s = -1 this gives the same rotation with all signs flipped, the input that shorter-arc
// handling has to cope with.
Quat Scaled(Quat q, float s) { return {q.x * s, q.y * s, q.z * s, q.w * s}; }
Quat Yaw(float degrees) { return Quat::fromEuler(0, degrees, 0); }

// The read-back table leaves input empty and uses the other two as angles in and angles out.
struct RotateCase {
    Vec3 euler, input, expected;
};

// The case with all three at 90 shows the order: roll takes right to up, pitch takes up to
// forward, and yaw takes forward back to right.
TEST(Euler, FollowsTheWorldConventions) {
    const RotateCase cases[] = {
        {{0, 90, 0}, Vec3::forward(), Vec3::right()},  // yaw 90 looks along +X
        {{0, -90, 0}, Vec3::forward(), Vec3::left()},
        {{0, 90, 0}, Vec3::right(), Vec3::back()},
        {{0, 180, 0}, Vec3::forward(), Vec3::back()},
        {{90, 0, 0}, Vec3::forward(), Vec3::down()},  // positive pitch looks down
        {{-90, 0, 0}, Vec3::forward(), Vec3::up()},
        {{0, 0, 90}, Vec3::right(), Vec3::up()},
        // Roll first, then pitch, then yaw: roll takes right to up, pitch takes up to forward.
        {{90, 0, 90}, Vec3::right(), Vec3::forward()},
        {{90, 90, 90}, Vec3::right(), Vec3::right()},
        {{90, 90, 0}, Vec3::forward(), Vec3::down()},
    };
    for (const auto& c : cases)
        EXPECT_TRUE(VecNear(Quat::fromEuler(c.euler) * c.input, c.expected, 1e-6f))
            << c.euler.x << "," << c.euler.y << "," << c.euler.z;
}

TEST(Euler, ComposesRollThenPitchThenYawAboutWorldAxes) {
    Random rng(7);
    for (int i = 0; i < 100; ++i) {
        const Vec3 e{rng.Range(0.0f, 360.0f), rng.Range(0.0f, 360.0f), rng.Range(0.0f, 360.0f)};
        // In a product the rightmost factor acts first, so roll stands last here; swapping factors
        // would describe a different rotation.
        const Quat product = Quat::angleAxis(e.y, Vec3::up()) * Quat::angleAxis(e.x, Vec3::right()) *
                             Quat::angleAxis(e.z, Vec3::forward());
        EXPECT_LT(RotationGap(Quat::fromEuler(e), product), 1e-3);
    }
}

TEST(Euler, ReadsBackInZeroTo360) {
    const RotateCase cases[] = {
        {{-10, 0, 0}, {}, {350, 0, 0}},   {{0, -90, 0}, {}, {0, 270, 0}},  {{0, 0, -45}, {}, {0, 0, 315}},
        {{0, 0, 0}, {}, {0, 0, 0}},       {{0, 360, 0}, {}, {0, 0, 0}},    {{0, 720.5f, 0}, {}, {0, 0.5f, 0}},
        {{30, 200, 10}, {}, {30, 200, 10}},
        // A pitch past the vertical comes back as the equivalent upright form.
        {{100, 0, 0}, {}, {80, 180, 180}},
    };
    for (const auto& c : cases)
        EXPECT_TRUE(VecNear(Quat::fromEuler(c.euler).euler(), c.expected, 2e-3f))
            << c.euler.x << "," << c.euler.y << "," << c.euler.z;
}

// Pitch covers the whole circle here, so the angles themselves may come back in another form, such
// as 100 as 80 with yaw and roll turned by 180. The range is checked per angle, the rest as a
// rotation.
TEST(Euler, RoundTripsRandomAngles) {
    Random rng(20000);
    for (int i = 0; i < 20000; ++i) {
        const Vec3 e{rng.Range(0.0f, 360.0f), rng.Range(0.0f, 360.0f), rng.Range(0.0f, 360.0f)};
        const Quat q = Quat::fromEuler(e);
        const Vec3 back = q.euler();
        for (int k = 0; k < 3; ++k) {
            // The lower bound leaves room for a result slightly below zero.
            EXPECT_GE(back[k], -0.0058f);
            EXPECT_LT(back[k], 360.0f);
        }
        // Near the poles the read-back pitch is only as good as asin of a float near 1.
        const bool nearPole = std::fabs(std::cos(e.x * Deg2Rad)) < 0.02f;
        // Fatal on purpose in effect: the first bad case ends the test instead of repeating
        // through 20000 rounds.
        ASSERT_LT(RotationGap(q, Quat::fromEuler(back)), nearPole ? 0.1 : 0.01)
            << e.x << "," << e.y << "," << e.z << " -> " << back.x << "," << back.y << "," << back.z;
    }
}

// Within 89 degrees of level the upright form is unique, so the angles can be compared directly.
// DeltaAngle is needed because a pitch of -10 reads back as 350.
TEST(Euler, UprightAnglesComeBackUnchanged) {
    Random rng(5);
    for (int i = 0; i < 2000; ++i) {
        const Vec3 e{rng.Range(-89.0f, 89.0f), rng.Range(0.0f, 359.0f), rng.Range(0.0f, 359.0f)};
        const Vec3 back = Quat::fromEuler(e).euler();
        for (int k = 0; k < 3; ++k) EXPECT_NEAR(DeltaAngle(back[k], e[k]), 0, 0.01f) << k << ": " << e[k];
    }
}

// Looking straight up or down, yaw and roll turn about the same axis; the read-back
// folds both into yaw and reports no roll.
TEST(Euler, AtThePolesPutsTheTurnInYaw) {
    // Looking down, roll counts against yaw; looking up, it adds. Yaw 30 with roll 45 therefore
    // folds to 345 at pitch 90 and to 75 at pitch -90.
    for (float pitch : {90.0f, -90.0f}) {
        for (float yaw : {0.0f, 30.0f, 200.0f}) {
            for (float roll : {0.0f, 45.0f, 300.0f}) {
                const Quat q = Quat::fromEuler(pitch, yaw, roll);
                const Vec3 back = q.euler();
                EXPECT_NEAR(back.x, pitch > 0 ? 90 : 270, 0.05f);
                EXPECT_EQ(back.z, 0);
                EXPECT_LT(RotationGap(q, Quat::fromEuler(back)), 0.05);
                // With no roll to fold in, the original yaw itself must come back.
                if (roll == 0) {
                    EXPECT_NEAR(DeltaAngle(back.y, yaw), 0, 0.05f);
                }
            }
        }
    }
}

// Steps the pitch from one degree off the pole right onto it, on both sides. Yaw and roll become
// interchangeable there, so the rotation is compared and not the angles.
TEST(Euler, StaysAccurateOnTheWayIntoAPole) {
    for (float offset : {1.0f, 0.2f, 0.1f, 0.06f, 0.057f, 0.05f, 0.03f, 0.01f, 0.001f, 0.0f}) {
        for (float sign : {1.0f, -1.0f}) {
            const Quat q = Quat::fromEuler(sign * (90 - offset), 123, 37);
            EXPECT_LT(RotationGap(q, Quat::fromEuler(q.euler())), 0.1) << sign * (90 - offset);
        }
    }
}

TEST(QuatNormalize, GivesIdentityForANearZeroQuaternion) {
    EXPECT_EQ(Quat(0, 0, 0, 0).normalized(), Quat::identity());
    EXPECT_EQ(Quat(1e-7f, 0, 0, 0).normalized(), Quat::identity());
    // Normalising keeps the sign: w = -3 becomes -1, not identity. RotationGap could not tell the
    // two apart.
    EXPECT_EQ(Quat(0, 0, 0, -3).normalized(), Scaled(Quat::identity(), -1));
    const Quat n = Quat(1, 2, 3, 4).normalized();
    EXPECT_NEAR(dot(n, n), 1, 1e-6f);
}

struct LookCase {
    Vec3 forward, up;
    Quat expected;
};

// Inputs need not be unit length. A forward of (0, -1, 1) slopes down at 45 degrees and so gives
// pitch 45, and an up of +X means a roll of -90. The degenerate rows pin the fallback chosen when
// the two directions do not fix a rotation.
TEST(LookRotation, MatchesTheEulerConventions) {
    const LookCase cases[] = {
        {Vec3::forward(), Vec3::up(), Quat::identity()},
        {Vec3::right(), Vec3::up(), Yaw(90)},
        {Vec3::back(), Vec3::up(), Yaw(180)},
        {{0, -1, 1}, Vec3::up(), Quat::fromEuler(45, 0, 0)},
        {{-3, 0, 0}, {0, 5, 0}, Yaw(270)},
        {Vec3::forward(), Vec3::right(), Quat::fromEuler(0, 0, -90)},
        // Degenerate: no forward, forward along up, no up.
        {Vec3::zero(), Vec3::up(), Quat::identity()},
        {Vec3::up(), Vec3::up(), Quat::fromEuler(-90, 0, 0)},
        {Vec3::down(), Vec3::up(), Quat::fromEuler(90, 0, 0)},
        {Vec3::right(), Vec3::zero(), Yaw(90)},
        {Vec3::back(), Vec3::zero(), Yaw(180)},
    };
    for (const auto& c : cases) {
        const Quat q = LookRotation(c.forward, c.up);
        EXPECT_LT(RotationGap(q, c.expected), 1e-3)
            << "forward (" << c.forward.x << "," << c.forward.y << "," << c.forward.z << ")";
    }
}

TEST(LookRotation, AimsForwardAndKeepsUpOnTheUpSide) {
    Random rng(3);
    for (int i = 0; i < 1000; ++i) {
        const Vec3 f = rng.insideUnitSphere() * 10, up = rng.onUnitSphere();
        // Skips near-zero forwards and pairs within one degree of parallel, where up hardly
        // constrains the roll.
        if (f.magnitude() < 0.01f || Angle(f, up) < 1 || Angle(f, up) > 179) continue;
        const Quat q = LookRotation(f, up);
        EXPECT_NEAR(dot(q, q), 1, 1e-5f);
        EXPECT_TRUE(VecNear(q * Vec3::forward(), f.normalized(), 1e-4f));
        const Vec3 qUp = q * Vec3::up();
        EXPECT_GT(dot(qUp, up), 0);
        EXPECT_NEAR(dot(cross(f, up), qUp), 0, 1e-3f);  // up stays in the plane of f and up
    }
}

// Roll is held at 0 because a forward direction alone cannot carry it.
TEST(LookRotation, RecoversAnUprightEulerRotation) {
    Random rng(11);
    for (int i = 0; i < 1000; ++i) {
        const Quat q = Quat::fromEuler(rng.Range(-89.0f, 89.0f), rng.Range(0.0f, 360.0f), 0);
        EXPECT_LT(RotationGap(LookRotation(q * Vec3::forward()), q), 1e-2);
    }
}

TEST(FromToRotation, TurnsOneDirectionOntoAnotherTheShortWay) {
    Random rng(9);
    for (int i = 0; i < 1000; ++i) {
        // The unequal lengths show that direction alone counts.
        const Vec3 a = rng.onUnitSphere() * 3, b = rng.onUnitSphere() * 0.5f;
        const Quat q = FromToRotation(a, b);
        EXPECT_TRUE(VecNear(q * a.normalized(), b.normalized(), 1e-4f));
        // Reaching b is not enough: the turn must also be as small as the angle between the
        // vectors, which rules out extra twist about b.
        EXPECT_NEAR(Angle(Quat::identity(), q), Angle(a, b), 0.05f);
    }
    // Opposite vectors have no single shortest axis, so the test asks where a lands and leaves the
    // axis open.
    for (Vec3 a : {Vec3::forward(), Vec3::up(), Vec3::right(), Vec3{1, 2, 3}})
        EXPECT_TRUE(VecNear(FromToRotation(a, -a) * a, -a, 1e-5f)) << a.x << "," << a.y << "," << a.z;
    EXPECT_EQ(FromToRotation(Vec3::zero(), Vec3::up()), Quat::identity());
}

// Negating b keeps its rotation but flips the sign of the dot product; without a correction the
// blend would go the long way round. Clamped ends must return the endpoint exactly, while the
// unclamped form carries on, so t = 2 over a 90 degree arc reaches 180.
TEST(Slerp, ClampsTAndTakesTheShorterArc) {
    const Quat a = Yaw(0), b = Yaw(90);
    EXPECT_LT(RotationGap(Slerp(a, b, 0.5f), Yaw(45)), 1e-3);
    EXPECT_LT(RotationGap(Slerp(a, Scaled(b, -1), 0.5f), Yaw(45)), 1e-3);  // -b is the same rotation
    EXPECT_EQ(Slerp(a, b, 1.5f), b);
    EXPECT_EQ(Slerp(a, b, -1), a);
    EXPECT_LT(RotationGap(SlerpUnclamped(a, b, 2), Yaw(180)), 1e-3);
    // Constant angular speed even across a wide arc.
    EXPECT_LT(RotationGap(Slerp(a, Yaw(170), 0.25f), Yaw(42.5f)), 1e-3);
    const Quat s = Slerp(Quat::fromEuler(10, 20, 30), Quat::fromEuler(200, 100, 5), 0.3f);
    EXPECT_NEAR(dot(s, s), 1, 1e-5f);

    // A linear blend is symmetric, so halfway it agrees with Slerp; elsewhere between the ends its
    // angle may differ.
    EXPECT_LT(RotationGap(Lerp(a, b, 0.5f), Yaw(45)), 1e-3);
    EXPECT_LT(RotationGap(Lerp(a, Scaled(b, -1), 0.5f), Yaw(45)), 1e-3);
    EXPECT_EQ(Lerp(a, b, 3), b);
}

// The result is the short way round, so yaws of 0 and 270 are 90 apart.
TEST(QuatAngle, MeasuresTheTurnBetweenRotations) {
    EXPECT_NEAR(Angle(Yaw(10), Yaw(100)), 90, 1e-3f);
    EXPECT_EQ(Angle(Yaw(30), Scaled(Yaw(30), -1)), 0);  // q and -q are the same rotation
    EXPECT_EQ(Angle(Yaw(30), Yaw(30)), 0);
    EXPECT_NEAR(Angle(Yaw(0), Yaw(270)), 90, 1e-3f);
}

// A step of 120 over a gap of 90 must return the target itself, not pass it, and equal rotations
// come back unchanged although there is no axis to turn about.
TEST(RotateTowards, StepsByAtMostTheGivenAngle) {
    EXPECT_LT(RotationGap(RotateTowards(Yaw(0), Yaw(90), 30), Yaw(30)), 1e-3);
    EXPECT_EQ(RotateTowards(Yaw(0), Yaw(90), 120), Yaw(90));
    const Quat q = Quat::fromEuler(10, 20, 30);
    EXPECT_EQ(RotateTowards(q, q, 5), q);
}

}  // namespace
}  // namespace common
