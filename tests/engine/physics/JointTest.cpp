/*
 * Drives spring and character joints through short simulations and checks where the bodies end up.
 * A test usually adds balls, attaches a joint, calls Steps and reads the transform or Rigidbody,
 * with AddWorldSpring building the springs that hold a body to a fixed point. Joint fields are
 * plain members that are written before the first step, so the solver sees a complete setup.
 * Several tests turn gravity off, so that the joint is the main thing moving the body.
 */
#include <cmath>

#include "engine/physics/CharacterJoint.h"
#include "engine/physics/Rigidbody.h"
#include "engine/physics/SpringJoint.h"
#include "tests/engine/physics/PhysicsFixture.h"

namespace engine::physics {
namespace {

using scenes::AddBall;

// Ties the object to a fixed world point: no connectedBody is set, so connectedAnchor is a world
// position. Automatic configuration is switched off so that it cannot replace the target given
// here. The returned reference lets a test adjust the live joint later.
SpringJoint& AddWorldSpring(engine::core::GameObject& go, common::Vec3 worldTarget, float spring, float damper, float massScale = 1) {
    auto& j = go.AddComponent<SpringJoint>();
    j.autoConfigureConnectedAnchor = false;
    j.connectedAnchor = worldTarget;
    j.spring = spring;
    j.damper = damper;
    j.massScale = massScale;
    return j;
}

TEST_F(PhysicsTest, SpringWithZeroLengthPullsTheBodyToItsAnchor) {
    physics.SetGravity({});
    auto& ball = AddBall(world, "Ball", {3, 0, 0});
    // Drag and the damper both take energy out, so the ball has settled, not merely passed the
    // anchor, after 300 steps (6 s).
    ball.GetComponent<Rigidbody>()->drag = 1;
    AddWorldSpring(ball, {0, 1, 0}, 40, 4);
    Steps(300);
    EXPECT_LT(common::distance(ball.transform().position(), {0, 1, 0}), 0.05f);
}

// Inputs of one hanging test. The sag is m·g / (k·massScale): {1, 1, 100} gives 0.098, {1, 2, 100}
// gives 0.196 and {5, 1, 40} gives 0.049.
struct SagCase {
    float massScale;
    float mass;
    float spring;
};

class SpringSagTest : public PhysicsTest, public ::testing::WithParamInterface<SagCase> {};

TEST_P(SpringSagTest, HangingBodySettlesWhereSpringForceMeetsGravity) {
    const SagCase c = GetParam();
    auto& ball = AddBall(world, "Ball", {0, 0, 0}, 0.5f, c.mass);
    AddWorldSpring(ball, {0, 0, 0}, c.spring, 5, c.massScale);
    Steps(400);
    // k·e = m·g, with the mass scale acting on the body's inverse mass.
    const float expected = c.mass * 9.81f / (c.spring * c.massScale);
    // The anchor is the origin, so the sag is minus y. The extra millimetre keeps the tolerance
    // usable for small sags.
    EXPECT_NEAR(-ball.transform().position().y, expected, expected * 0.1f + 0.001f);
}

INSTANTIATE_TEST_SUITE_P(MassMatters, SpringSagTest,
                         ::testing::Values(SagCase{1, 1, 100}, SagCase{1, 2, 100}, SagCase{5, 1, 40}));

TEST_F(PhysicsTest, SpringIsSlackBetweenItsMinAndMaxDistance) {
    physics.SetGravity({});
    auto& ball = AddBall(world, "Ball", {2, 0, 0});
    auto& j = AddWorldSpring(ball, {0, 0, 0}, 50, 1);
    j.minDistance = 1;
    j.maxDistance = 3;
    Steps(50);
    EXPECT_NEAR(ball.transform().position().x, 2, 1e-4f) << "inside the band: no force";
    // Unchecked, 5 m/s would carry the ball 10 m in the 100 steps below, to x = 12. Past x = 3 the
    // spring starts to pull.
    ball.GetComponent<Rigidbody>()->SetVelocity({5, 0, 0});
    Steps(100);
    EXPECT_LT(ball.transform().position().x, 3.5f) << "pulled back at the far end";
}

TEST_F(PhysicsTest, SpringBetweenBodiesWithAutoAnchorKeepsTheStartDistanceAndCanBeRemoved) {
    physics.SetGravity({});
    auto& a = AddBall(world, "A", {0, 0, 0});
    auto& b = AddBall(world, "B", {3, 0, 0});
    auto& j = a.AddComponent<SpringJoint>();
    j.connectedBody = b.GetComponent<Rigidbody>();
    j.spring = 50;
    j.damper = 2;
    // connectedBody is assigned after the component was added, so the automatic anchor is read
    // only after a step. A's anchor at x = 0 is -3 in the space of B at x = 3.
    Steps(1);
    EXPECT_EQ(j.connectedAnchor, Vec3(-3, 0, 0)) << "configured to meet A's anchor";
    b.GetComponent<Rigidbody>()->SetVelocity({4, 0, 0});
    Steps(100);
    EXPECT_GT(a.transform().position().x, 0.5f) << "A is dragged along";
    world.DestroyImmediate(j);
    // Sampled after the joint is destroyed and before the next step, so any later change would
    // come from a force still acting.
    const float vx = a.GetComponent<Rigidbody>()->velocity().x;
    Steps(10);
    EXPECT_NEAR(a.GetComponent<Rigidbody>()->velocity().x, vx, 1e-4f) << "no joint any more";
}

TEST_F(PhysicsTest, GrabbedBodyAtRestWakesWhenTheTargetMoves) {
    auto& ball = AddBall(world, "Ball", {0, 0, 0});
    ball.GetComponent<Rigidbody>()->drag = 1;
    auto& j = AddWorldSpring(ball, {0, 0, 0}, 40, 4, 5);
    Steps(400);
    // An assert, because the rest proves nothing unless the ball is really asleep first.
    ASSERT_TRUE(ball.GetComponent<Rigidbody>()->IsSleeping());
    // Only the field is written and nothing wakes the body explicitly, so the joint has to notice
    // the new target itself. Just x is compared below, as gravity still makes the ball sag in y.
    j.connectedAnchor = {2, 0, 0};
    Steps(200);
    EXPECT_NEAR(ball.transform().position().x, 2, 0.05f);
}

TEST_F(PhysicsTest, CharacterJointHoldsTheLimbAtItsAnchorAndLimitsTheTwist) {
    physics.SetGravity({});
    auto& limb = AddBall(world, "Limb", {0, 0, 0}, 0.3f);
    auto& rb = *limb.GetComponent<Rigidbody>();
    rb.angularDrag = 0;
    auto& j = limb.AddComponent<CharacterJoint>();  // twist about x: -20..70 from the start pose
    j.anchor = {0, 1, 0};
    // Lets the joint take its start pose, with the anchor at world (0, 1, 0), before the limb is
    // turned.
    Steps(1);
    // Returns the limb to its start pose, then drives it against the twist limit and gives the
    // angle reached in degrees. Setting the spin before each step keeps the pressure on: 3 rad/s
    // for 60 steps of 0.02 s would be about 206 degrees without a limit.
    auto twistAfterSpin = [&](float speed) {
        limb.transform().SetPositionAndRotation({0, 0, 0}, common::Quat::identity());
        rb.SetVelocity({});
        Steps(2);
        for (int i = 0; i < 60; ++i) {
            rb.SetAngularVelocity({speed, 0, 0});
            Steps(1);
        }
        const common::Quat q = rb.rotation();
        // For a turn about x, q.x = sin(a/2) and q.w = cos(a/2), so atan2 recovers a with its
        // sign. At 70 degrees they are 0.574 and 0.819; at -20 degrees q.x is negative.
        return 2 * std::atan2(q.x, q.w) * 57.29578f;
    };
    EXPECT_NEAR(twistAfterSpin(3), 70, 6);
    EXPECT_NEAR(twistAfterSpin(-3), -20, 6);
    EXPECT_LT(common::distance(limb.transform().TransformPoint(j.anchor), {0, 1, 0}), 0.05f)
        << "the anchor stays where it started";
}

TEST_F(PhysicsTest, CharacterJointDefaultsAndConnectedBodyChain) {
    auto& root = AddBall(world, "Root", {0, 5, 0});
    root.GetComponent<Rigidbody>()->SetIsKinematic(true);
    auto& limb = AddBall(world, "Limb", {0, 4, 0}, 0.2f);
    auto& j = limb.AddComponent<CharacterJoint>();
    EXPECT_EQ(j.lowTwistLimit, -20);
    EXPECT_EQ(j.highTwistLimit, 70);
    EXPECT_EQ(j.swing1Limit, 40);
    EXPECT_EQ(j.swing2Limit, 40);
    j.connectedBody = root.GetComponent<Rigidbody>();
    j.anchor = {0, 0.5f, 0};
    Steps(100);
    // The anchor starts at 4 + 0.5 = 4.5, and the kinematic root does not fall, so it must still
    // be there.
    EXPECT_NEAR(limb.transform().TransformPoint(j.anchor).y, 4.5f, 0.05f) << "hangs from the root";
    world.DestroyImmediate(j);
    // One second of free fall is about 4.9 m, far more than the 1 m the check needs.
    Steps(50);
    EXPECT_LT(limb.transform().position().y, 3.0f) << "falls once the joint is gone";
}

}  // namespace
}  // namespace engine::physics

namespace engine::physics {
namespace {

// What the ragdoll switch does: limbs that were parts of the root's body get bodies and
// joints of their own.
TEST_F(PhysicsTest, LimbsOfACompoundBodyBecomeAJointedRagdoll) {
    scenes::AddFloor(world);
    auto& root = world.CreateObject("Enemy");
    root.transform().SetPosition({0, 3, 0});
    root.AddComponent<Rigidbody>().SetIsKinematic(true);
    std::vector<GameObject*> limbs;
    for (int i = 0; i < 3; ++i) {
        auto& limb = world.CreateObject("Limb" + std::to_string(i), &root.transform());
        // Centres start at y = 3, 2.4 and 1.8. With radius 0.25, neighbours have a gap of 0.1 and
        // do not start in contact.
        limb.transform().SetLocalPosition({0, -0.6f * i, 0});
        limb.AddComponent<SphereCollider>().SetRadius(0.25f);
        limbs.push_back(&limb);
    }
    Steps(2);
    // The limbs have no body of their own yet, so a hit on the first one reports the root's.
    EXPECT_EQ(physics.RaycastAll({0, 3, -5}, {0, 0, 1}).front().rigidbody, root.GetComponent<Rigidbody>());
    world.DestroyImmediate(*root.GetComponent<Rigidbody>());
    for (int i = 0; i < 3; ++i) {
        auto& rb = limbs[i]->AddComponent<Rigidbody>();
        rb.AddForce({0, 0, 200});
        if (i == 0) continue;
        auto& j = limbs[i]->AddComponent<CharacterJoint>();
        // The previous pass has already given limb i - 1 its body, so the loop must run from the
        // first limb down.
        j.connectedBody = limbs[i - 1]->GetComponent<Rigidbody>();
        // Halfway along the 0.6 spacing, so each joint sits midway between two centres.
        j.anchor = {0, 0.3f, 0};
    }
    Steps(150);
    for (int i = 0; i < 3; ++i) {
        EXPECT_EQ(limbs[i]->GetComponent<Collider>()->attachedRigidbody(), limbs[i]->GetComponent<Rigidbody>());
        // A chain still standing upright on the floor would have its top limb at 0.25 + 1.2 =
        // 1.45.
        EXPECT_LT(limbs[i]->transform().position().y, 1.0f) << "on the floor";
    }
    // A bend of angle a brings two centres to 0.6·cos(a/2), so the tolerance leaves room for about
    // 60 degrees.
    for (int i = 1; i < 3; ++i)
        EXPECT_NEAR(common::distance(limbs[i]->transform().position(), limbs[i - 1]->transform().position()), 0.6f, 0.08f)
            << "joints keep the limbs together";
    EXPECT_GT(limbs[0]->transform().position().z, 0.5f) << "pushed";
}

}  // namespace
}  // namespace engine::physics
