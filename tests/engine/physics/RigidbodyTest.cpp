/*
 * Builds small scenes in the fixture's world, advances them in fixed 0.02 s steps and compares the
 * bodies with values worked out by hand. Pushes and velocities go in through Rigidbody; results
 * are read back from it or from the object's Transform, so both sides of the pose exchange are
 * covered. Forces wait for the next step, so nothing can be checked until the simulation has
 * advanced. Tests that need exact velocities turn gravity off, or run one step first and then set
 * the state they measure.
 */
#include <cmath>

#include "engine/core/Subsystem.h"
#include "engine/physics/ForceMode.h"
#include "engine/physics/Rigidbody.h"
#include "tests/engine/physics/PhysicsFixture.h"

namespace engine::physics {
namespace {

using scenes::AddBall;
using scenes::AddBox;
using scenes::AddFloor;

struct ForceCase {
    ForceMode mode;
    float mass;
    float expectedDv;  // for a push of 10 along x, or a torque of 1 about y on a ball of inertia 0.1·mass
    float expectedDw;
};

// PhysicsTest is already a gtest fixture, so the parameter comes from WithParamInterface;
// TestWithParam would bring in a second Test base.
class ForceModeTest : public PhysicsTest, public ::testing::WithParamInterface<ForceCase> {};

TEST_P(ForceModeTest, OneStepChangesVelocityAsTheModeSays) {
    const ForceCase c = GetParam();
    physics.SetGravity({});
    // A ball of radius 0.5: inertia 2/5·m·r² = 0.1·m about every axis.
    auto& ball = AddBall(world, "Ball", {0, 10, 0}, 0.5f, c.mass);
    auto& rb = *ball.GetComponent<Rigidbody>();
    // Any angular drag would shave the expected spin, which is compared to within 1e-3.
    rb.angularDrag = 0;
    physics.Simulate(0.02f);  // settle the body into the world
    rb.AddForce({10, 0, 0}, c.mode);
    rb.AddTorque({0, 1, 0}, c.mode);
    EXPECT_EQ(rb.velocity().x, 0) << "forces wait for the next step";
    physics.Simulate(0.02f);
    EXPECT_NEAR(rb.velocity().x, c.expectedDv, 1e-4f);
    EXPECT_NEAR(rb.angularVelocity().y, c.expectedDw, 1e-3f);
    // No new push before this step: if the stored force were not cleared after use, the velocity
    // would grow by another expectedDv.
    physics.Simulate(0.02f);
    EXPECT_NEAR(rb.velocity().x, c.expectedDv, 1e-4f) << "a push lasts one step";
}

// Each mode runs with mass 1 and 2: the results halve for Force and Impulse and stay equal for the
// two modes that ignore mass.
INSTANTIATE_TEST_SUITE_P(AtFixedStep, ForceModeTest,
                         ::testing::Values(ForceCase{ForceMode::Force, 1, 0.2f, 0.2f},
                                           ForceCase{ForceMode::Force, 2, 0.1f, 0.1f},
                                           ForceCase{ForceMode::Acceleration, 1, 0.2f, 0.02f},
                                           ForceCase{ForceMode::Acceleration, 2, 0.2f, 0.02f},
                                           ForceCase{ForceMode::Impulse, 1, 10, 10},
                                           ForceCase{ForceMode::Impulse, 2, 5, 5},
                                           ForceCase{ForceMode::VelocityChange, 1, 10, 1},
                                           ForceCase{ForceMode::VelocityChange, 2, 10, 1}));

TEST_F(PhysicsTest, DragActsAfterGravityAndForcesLinearInTheStep) {
    auto& ball = AddBall(world, "Ball", {0, 100, 0});
    auto& rb = *ball.GetComponent<Rigidbody>();
    rb.drag = 0.5f;
    rb.angularDrag = 2;
    physics.Simulate(0.02f);
    // Set after the first step, so the fall speed gained there is overwritten and y below holds
    // the gravity of one step only.
    rb.SetVelocity({10, 0, 0});
    rb.SetAngularVelocity({0, 4, 0});
    rb.AddForce({0, 0, 50});  // 50 N on 1 kg
    physics.Simulate(0.02f);
    // keep = 0.99 multiplies the velocity after gravity and forces are added: x = 9.9, z = 1·0.99
    // = 0.99, y = -0.1962·0.99 ≈ -0.1942. Were drag applied first, z would stay 1. The spin uses
    // its own factor 0.96, giving 3.84.
    const float keep = 1 - 0.5f * 0.02f;
    EXPECT_NEAR(rb.velocity().x, 10 * keep, 1e-4f);  // Bullet's own damping would give 9.8623
    EXPECT_NEAR(rb.velocity().y, -9.81f * 0.02f * keep, 1e-4f);
    EXPECT_NEAR(rb.velocity().z, 50 * 0.02f * keep, 1e-4f);
    EXPECT_NEAR(rb.angularVelocity().y, 4 * (1 - 2 * 0.02f), 1e-4f);
}

TEST_F(PhysicsTest, SpeedsAreCappedOnlyForRotation) {
    physics.SetGravity({});
    auto& rb = *AddBall(world, "Ball", {0, 0, 0}).GetComponent<Rigidbody>();
    rb.angularDrag = 0;
    rb.SetMaxAngularVelocity(7);
    physics.Simulate(0.02f);
    // At 2000 units per second the ball covers 40 units in one step, while the spin of 100 asked
    // for below must be cut to the limit of 7.
    rb.AddForce({2000, 0, 0}, ForceMode::VelocityChange);
    rb.AddTorque({0, 100, 0}, ForceMode::VelocityChange);
    physics.Simulate(0.02f);
    EXPECT_NEAR(rb.velocity().x, 2000, 1e-2f) << "no linear speed limit";
    EXPECT_NEAR(rb.angularVelocity().y, 7, 1e-4f);
}

TEST_F(PhysicsTest, BodiesFallWithTheProjectGravityAndPosesReachTheTransform) {
    auto& ball = AddBall(world, "Ball", {0, 10, 0});
    Steps(50);  // one second
    // Each step adds gravity to the velocity before moving, so the drop is g·0.02²·(50·51/2) =
    // 0.51·g ≈ 5.003 and the ball ends near 4.997. The continuous formula gives 5.095, which the
    // 0.01 tolerance would reject.
    const float expected = 10 - 0.5f * 9.81f * 1.02f;  // semi-implicit Euler over 50 steps
    EXPECT_NEAR(ball.transform().position().y, expected, 0.01f);
    EXPECT_NEAR(ball.GetComponent<Rigidbody>()->velocity().y, -9.81f, 1e-3f);
}

TEST_F(PhysicsTest, RestingBodySleepsAndAForceWakesIt) {
    AddFloor(world);
    auto& box = AddBox(world, "Box", {0, 0.5f, 0});
    auto& rb = *box.GetComponent<Rigidbody>();
    // 200 steps are four seconds, time for the box to come to rest and fall asleep; the rest of
    // the test depends on it, hence the ASSERT.
    Steps(200);
    ASSERT_TRUE(rb.IsSleeping());
    const Vec3 rest = box.transform().position();
    EXPECT_NEAR(rest.y, 0.5f, 0.02f);
    Steps(20);
    // Compared exactly, not within a tolerance: while the body sleeps, not even a tiny drift may
    // reach the transform.
    EXPECT_EQ(box.transform().position(), rest) << "a sleeping body gathers no gravity";
    rb.AddForce({300, 0, 0});
    Steps(1);
    EXPECT_FALSE(rb.IsSleeping());
    // Only a lower bound, because friction with the floor may eat part of the push.
    EXPECT_GT(rb.velocity().x, 1);
}

TEST_F(PhysicsTest, OverlappingBodyIsPushedOutWithoutBeingThrown) {
    AddFloor(world);
    auto& box = AddBox(world, "Box", {0, 0.2f, 0});  // 0.3 m into the floor
    // The peak is sampled after every step; a box shot out of the floor could slow down again
    // before the loop ends, and a final reading would miss it.
    float fastest = 0;
    for (int i = 0; i < 100; ++i) {
        Steps(1);
        fastest = std::max(fastest, box.GetComponent<Rigidbody>()->velocity().magnitude());
    }
    EXPECT_NEAR(box.transform().position().y, 0.5f, 0.03f);
    EXPECT_LT(fastest, 1.0f) << "penetration recovery does not add speed";
}

TEST_F(PhysicsTest, MovingTheTransformTeleportsTheBodyAndKeepsItsVelocity) {
    physics.SetGravity({});
    auto& ball = AddBall(world, "Ball", {0, 0, 0});
    auto& rb = *ball.GetComponent<Rigidbody>();
    Steps(1);
    rb.SetVelocity({1, 0, 0});
    ball.transform().SetPosition({5, 5, 5});
    // Read before any step: the body must report the new place at once, not after the next
    // simulation.
    EXPECT_EQ(rb.position(), Vec3(5, 5, 5));
    Steps(1);
    // The kept velocity of 1 moves the ball 0.02 on from x = 5.
    EXPECT_NEAR(ball.transform().position().x, 5.02f, 1e-4f);
}

TEST_F(PhysicsTest, KinematicBodyFollowsMovePositionAndPushesDynamicOnes) {
    physics.SetGravity({});
    auto& pusher = AddBox(world, "Pusher", {0, 0, 0});
    auto& kin = *pusher.GetComponent<Rigidbody>();
    kin.SetIsKinematic(true);
    // The ball's near side is at x = 0.7 and the pusher's face at 0.5, so contact comes after
    // about four moves of 0.05.
    auto& ball = AddBall(world, "Ball", {1.2f, 0, 0}, 0.5f);
    Steps(1);
    for (int i = 1; i <= 20; ++i) {
        // The target is an absolute position, not an offset: i = 20 asks for x = 1. Moving 0.05
        // per step amounts to 2.5 units per second, which is what the ball is struck with.
        kin.MovePosition({0.05f * i, 0, 0});
        Steps(1);
    }
    EXPECT_NEAR(pusher.transform().position().x, 1.0f, 1e-4f);
    EXPECT_GT(ball.GetComponent<Rigidbody>()->velocity().x, 1.0f);
    kin.AddForce({1000, 0, 0});
    Steps(1);
    EXPECT_NEAR(pusher.transform().position().x, 1.0f, 1e-4f) << "forces do not move kinematic bodies";
}

TEST_F(PhysicsTest, FrozenRotationIgnoresTorquesAndOffCentreHits) {
    physics.SetGravity({});
    auto& rb = *AddBox(world, "Box", {0, 0, 0}).GetComponent<Rigidbody>();
    rb.SetFreezeRotation(true);
    Steps(1);
    rb.AddTorque({0, 50, 0}, ForceMode::VelocityChange);
    // Acting one unit off the centre along x, this push would turn the box about y as well as move
    // it. With rotation frozen only the linear part, 10 along z, may remain.
    rb.AddForceAtPosition({0, 0, 10}, {1, 0, 0}, ForceMode::VelocityChange);
    Steps(5);
    EXPECT_EQ(rb.angularVelocity(), Vec3());
    EXPECT_EQ(rb.rotation(), common::Quat::identity());
    EXPECT_NEAR(rb.velocity().z, 10, 1e-4f);
}

TEST_F(PhysicsTest, ExplosionForceFallsOffWithDistanceAndLifts) {
    physics.SetGravity({});
    auto& near = *AddBall(world, "Near", {2, 0, 0}).GetComponent<Rigidbody>();
    auto& far = *AddBall(world, "Far", {8, 0, 0}).GetComponent<Rigidbody>();
    auto& out = *AddBall(world, "Out", {0, 0, 12}).GetComponent<Rigidbody>();
    Steps(1);
    // Strength falls linearly with distance: 100·(1 - 2/10) = 80 for the near ball and 100·(1 -
    // 8/10) = 20 for the far one; the third, at 12, lies outside the radius of 10. The upwards
    // modifier of 1 tilts the push but leaves its size alone, so the checks compare magnitudes.
    for (Rigidbody* rb : {&near, &far, &out}) rb->AddExplosionForce(100, {0, 0, 0}, 10, 1, ForceMode::VelocityChange);
    Steps(1);
    EXPECT_NEAR(near.velocity().magnitude(), 80, 1e-2f);
    EXPECT_NEAR(far.velocity().magnitude(), 20, 1e-2f);
    EXPECT_GT(near.velocity().y, 0) << "the upwards modifier lifts";
    EXPECT_EQ(out.velocity(), Vec3()) << "beyond the radius";
}

// Reads the transform the renderer would see.
struct RenderProbe : engine::core::Subsystem {
    // OnRender dereferences this without a check, so it has to be set before the world first
    // renders.
    engine::core::Transform* target = nullptr;
    common::Vec3 seen;
    void OnRender(engine::core::World&) override { seen = target->position(); }
};

// Reads the transform game code sees.
struct UpdateProbe : engine::core::Behaviour {
    common::Vec3 seen;
    void Update() override { seen = transform().position(); }
};

TEST_F(PhysicsTest, InterpolatedBodyShowsTheBlendedPoseOnlyWhileRendering) {
    physics.SetGravity({});
    auto& ball = AddBall(world, "Ball", {0, 0, 0});
    auto& rb = *ball.GetComponent<Rigidbody>();
    rb.interpolation = RigidbodyInterpolation::Interpolate;
    auto& probe = world.AddSubsystem<RenderProbe>();
    probe.target = &ball.transform();
    auto& game = ball.AddComponent<UpdateProbe>();
    Steps(1);
    rb.SetVelocity({10, 0, 0});
    world.Step(0.02f);  // one step: x = 0.2
    // Half a step is left over, so rendering blends between x = 0 and x = 0.2 and shows 0.1.
    // Update in the same frame must still see 0.2: the blended pose may not leak into game code.
    world.Step(0.01f);  // no step, half way to the next
    EXPECT_NEAR(probe.seen.x, 0.1f, 1e-4f) << "between the last two steps";
    EXPECT_NEAR(game.seen.x, 0.2f, 1e-4f) << "game code sees the physics pose";
    EXPECT_NEAR(rb.renderPosition().x, 0.1f, 1e-4f);
    rb.interpolation = RigidbodyInterpolation::Extrapolate;
    // A frame of zero length keeps the left-over 0.01 s, so the extrapolated pose is 0.2 + 10·0.01
    // = 0.3.
    world.Step(0.0f);
    EXPECT_NEAR(probe.seen.x, 0.3f, 1e-4f) << "ahead of the last step";
}

TEST_F(PhysicsTest, RemovingTheBodyLeavesAStaticColliderAndAddingOneRegroups) {
    AddFloor(world);
    auto& box = AddBox(world, "Box", {0, 3, 0});
    Steps(5);
    // After five steps the box has fallen only about 0.06, so it hangs in the air near 2.94;
    // staying there shows that it no longer moves.
    const float y = box.transform().position().y;
    world.DestroyImmediate(*box.GetComponent<Rigidbody>());
    Steps(20);
    EXPECT_EQ(box.transform().position().y, y) << "static now";
    auto& ball = AddBall(world, "Ball", {0, 6, 0});
    Steps(100);
    EXPECT_NEAR(ball.transform().position().y, y + 0.5f + 0.5f, 0.05f) << "the static box still collides";
    // The collider is already there and has to leave the static world for the new body; if it
    // stayed behind, the box would not come to rest on the floor at 0.5.
    box.AddComponent<Rigidbody>();
    Steps(150);
    EXPECT_NEAR(box.transform().position().y, 0.5f, 0.05f) << "the box falls with its collider";
}

TEST_F(PhysicsTest, ScalingAnObjectResizesItsShapes) {
    AddFloor(world);
    auto& ball = AddBall(world, "Ball", {0, 3, 0});
    // Scaled after the collider was made: the radius of 0.5 becomes 1, so the ball rests with its
    // centre at 1 and its bounds measure 2.
    ball.transform().SetLocalScale({2, 2, 2});
    Steps(150);
    EXPECT_NEAR(ball.transform().position().y, 1.0f, 0.05f);
    EXPECT_NEAR(ball.GetComponent<Collider>()->bounds().size.x, 2.0f, 1e-3f);
}

}  // namespace
}  // namespace engine::physics
