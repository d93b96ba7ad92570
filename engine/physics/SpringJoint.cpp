/*
 * Applies a spring joint once per step by changing body velocities directly. StepSpring places
 * both anchors in world space, decides whether a sleeping body must wake, and measures how far the
 * distance lies outside the allowed range. It then describes each end as a Side, solves for one
 * impulse along the line between the anchors, and gives it to both ends with opposite signs
 * through Push. The joint's state carries the last target position from one step to the next.
 */
#include "engine/physics/SpringJoint.h"

#include <algorithm>

#include "engine/core/Reflection.h"
#include "engine/core/Transform.h"
#include "engine/physics/PhysicsPrivate.h"
#include "engine/core/FieldCodecs.h"

namespace engine::physics {

namespace {

// One end of the spring. Zero inverse mass and inertia stand for an end that cannot be moved, so
// the solver needs no special case for it.
struct Side {
    btRigidBody* body = nullptr;  // null or not dynamic: does not move
    btVector3 point{0, 0, 0}, arm{0, 0, 0}, velocity{0, 0, 0};
    float invMass = 0;
    btMatrix3x3 invInertia = btMatrix3x3(0, 0, 0, 0, 0, 0, 0, 0, 0);
};

Side MakeSide(Rigidbody* rb, const btVector3& point, float massScale) {
    Side s;
    s.point = point;
    if (!rb) return s;
    btRigidBody& b = rb->state()->body;
    s.arm = point - b.getCenterOfMassPosition();
    s.velocity = b.getVelocityInLocalPoint(s.arm);
    // A kinematic body keeps the velocity read above, so damping follows its motion, but its
    // inverse mass stays zero and Push skips it.
    if (rb->isKinematic()) return s;
    s.body = &b;
    s.invMass = b.getInvMass() * massScale;
    if (!rb->freezeRotation()) s.invInertia = b.getInvInertiaTensorWorld() * massScale;
    return s;
}

void Push(Side& s, const btVector3& impulse) {
    if (!s.body) return;
    // Velocities are set directly because s.invMass and s.invInertia already carry the joint's
    // mass scale, which the body itself knows nothing of.
    s.body->setLinearVelocity(s.body->getLinearVelocity() + impulse * s.invMass);
    s.body->setAngularVelocity(s.body->getAngularVelocity() + s.invInertia * s.arm.cross(impulse));
}

}  // namespace

// An implicit spring-damper along the line between the anchors, solved as one velocity
// row per step (stable for stiff springs at 50 Hz), with the mass scales applied to each
// side's inverse mass and inertia.
void StepSpring(PhysicsWorld::Impl&, SpringJoint& j, Rigidbody& body, Rigidbody* connected, float dt) {
    JointState& js = *j.state();
    js.builtBody = &body;
    js.builtConnected = connected;
    ConfigureConnectedAnchor(j, body, connected);
    const btVector3 pA = ToBt(body.transform().TransformPoint(j.anchor));
    const btVector3 pB = ToBt(connected ? connected->transform().TransformPoint(j.connectedAnchor) : j.connectedAnchor);
    // Squared length: 1e-8 means a move of more than 0.0001 units. The target is stored before any
    // early return, so the next step compares against this one.
    const bool targetMoved = (pB - js.lastTarget).length2() > 1e-8f;
    js.lastTarget = pB;

    btRigidBody& a = body.state()->body;
    if (body.isKinematic()) return;
    const bool otherAwake = connected && !connected->isKinematic() && connected->state()->body.isActive();
    if (!a.isActive()) {
        // A body at rest on its spring stays asleep until the other end moves.
        if (!targetMoved && !otherAwake) return;
        a.activate(true);
    }

    const btVector3 d = pB - pA;
    const float length = d.length();
    const float minD = std::max(0.0f, j.minDistance);
    const float maxD = std::max(minD, j.maxDistance);
    float e = 0;
    // Tolerance only decides when the spring acts; the stretch is still measured from the limit.
    // With maxD 2 and tolerance 0.025, length 2.02 gives 0 and 2.03 gives 0.03.
    if (length > maxD + j.tolerance) e = length - maxD;
    else if (length < minD - j.tolerance) e = length - minD;
    // Coincident anchors give no direction to divide out.
    if (e == 0 || length < 1e-6f) return;
    const btVector3 n = d / length;

    Side sa = MakeSide(&body, pA, std::max(1e-5f, j.massScale));
    Side sb = MakeSide(connected, pB, std::max(1e-5f, j.connectedMassScale));
    // k is the velocity change along n per unit impulse, summed over both ends, with the turning
    // each arm allows; its inverse is the effective mass.
    float k = sa.invMass + sb.invMass;
    k += (sa.invInertia * sa.arm.cross(n)).cross(sa.arm).dot(n);
    k += (sb.invInertia * sb.arm.cross(n)).cross(sb.arm).dot(n);
    if (k <= 0) return;
    const float mEff = 1.0f / k;
    const float vn = (sb.velocity - sa.velocity).dot(n);
    const float spring = std::max(0.0f, j.spring), damper = std::max(0.0f, j.damper);
    // Solved for the speed at the end of the step, so a stiff spring enlarges the divisor instead
    // of overshooting. With mEff 1, spring 10, damper 0.2, e 1, dt 0.02 and vn 0: -0.2 / 1.008,
    // about -0.198.
    const float vnNew = (vn - dt * spring * e / mEff) / (1 + dt * damper / mEff + dt * dt * spring / mEff);
    const float impulse = mEff * (vnNew - vn);
    // n points from this body to the connected end, so a negative impulse draws the two together.
    Push(sb, n * impulse);
    Push(sa, n * -impulse);
}

KINETIC_TYPE(SpringJoint, Joint) {
    t.field("spring", &SpringJoint::spring);
    t.field("damper", &SpringJoint::damper);
    t.field("minDistance", &SpringJoint::minDistance);
    t.field("maxDistance", &SpringJoint::maxDistance);
    t.field("tolerance", &SpringJoint::tolerance);
    t.field("massScale", &SpringJoint::massScale);
    t.field("connectedMassScale", &SpringJoint::connectedMassScale);
}

}  // namespace engine::physics
