/*
 * Turns a joint's plain fields into a Bullet cone-twist constraint. Each update compares the
 * fields and the two bodies with those of the last build, kept in the joint's state, and returns
 * early when nothing differs. Otherwise the old constraint is released and a new one is formed
 * from the bodies' current poses. Both bodies must already have their simulation state.
 */
#include "engine/physics/CharacterJoint.h"

#include <cmath>

#include "engine/core/Reflection.h"
#include "engine/core/Transform.h"
#include "engine/physics/PhysicsPrivate.h"
#include "engine/core/FieldCodecs.h"

namespace engine::physics {

namespace {

constexpr float kDegToRad = 0.017453292f;

// The fields are public and have no setters, so comparing this copy is how an edit is noticed. The
// 17 values are four vectors, four limits and the collision flag.
std::array<float, 17> Snapshot(const CharacterJoint& j) {
    const auto& a = j.axis;
    const auto& s = j.swingAxis;
    const auto& p = j.anchor;
    const auto& c = j.connectedAnchor;
    return {a.x, a.y, a.z, s.x, s.y, s.z, p.x, p.y, p.z, c.x, c.y, c.z, j.lowTwistLimit, j.highTwistLimit,
            j.swing1Limit, j.swing2Limit, j.enableCollision ? 1.0f : 0.0f};
}

// The joint frame in the body's space: X = twist axis, Z = swing-1 axis, Y = Z × X.
btMatrix3x3 JointBasis(btVector3 axis, btVector3 swing) {
    // Normalizing a zero vector would divide by zero. The limit is on the squared length, so it
    // means a length below 1e-6.
    if (axis.length2() < 1e-12f) axis = btVector3(1, 0, 0);
    axis.normalize();
    // Removes the part of swing along the axis: with axis X, a swing of (1, 1, 0) becomes (0, 1,
    // 0).
    swing -= axis * axis.dot(swing);
    if (swing.length2() < 1e-12f) {
        // Crossing with X would vanish for an axis close to X, so Y is used there instead.
        swing = axis.cross(std::fabs(axis.x()) < 0.9f ? btVector3(1, 0, 0) : btVector3(0, 1, 0));
    }
    swing.normalize();
    const btVector3 y = swing.cross(axis);
    // Bullet takes the elements row by row, which puts axis, y and swing in the columns. The
    // default axis X and swing Y give the columns X, -Z and Y.
    return btMatrix3x3(axis.x(), y.x(), swing.x(), axis.y(), y.y(), swing.y(), axis.z(), y.z(), swing.z());
}

}  // namespace

// Bullet's cone-twist joint: its twist range is symmetric, so the frame on this body is
// turned about the twist axis to the middle of [low, high].
void UpdateCharacterJoint(PhysicsWorld::Impl& w, CharacterJoint& j, Rigidbody& body, Rigidbody* connected) {
    JointState& js = *j.state();
    // Comes before the snapshot, so anything it changes in the joint's anchor is part of the
    // comparison.
    ConfigureConnectedAnchor(j, body, connected);
    const auto values = Snapshot(j);
    if (js.constraint && js.builtBody == &body && js.builtConnected == connected && js.builtValues == values) return;
    js.Release();

    btRigidBody& a = body.state()->body;
    // Bullet's shared fixed body stands for the world. Its pose is taken as identity, so
    // connectedAnchor is then a world-space point.
    btRigidBody& b = connected ? connected->state()->body : btTypedConstraint::getFixedBody();
    const engine::core::Transform& ta = body.transform();
    const btTransform poseA = Pose(ta.position(), ta.rotation());
    const btTransform poseB = connected ? Pose(connected->transform().position(), connected->transform().rotation())
                                        : btTransform::getIdentity();
    // The default limits -20 and 70 give a middle of 25 degrees and a span of 45 to either side of
    // it. The absolute value keeps the span positive when the limits are swapped.
    const float middle = 0.5f * (j.lowTwistLimit + j.highTwistLimit) * kDegToRad;
    const float twistSpan = 0.5f * std::fabs(j.highTwistLimit - j.lowTwistLimit) * kDegToRad;

    const btMatrix3x3 basis = JointBasis(ToBt(j.axis), ToBt(j.swingAxis));
    const btVector3 anchorA = poseA.inverse() * ToBt(ta.TransformPoint(j.anchor));
    const btTransform frameAtStart(basis, anchorA);
    // Both frames meet at the start pose; B's frame is turned so that the start pose
    // sits `middle` away from the centre of the symmetric twist range.
    const btTransform worldFrame = poseA * frameAtStart;
    btTransform frameB = poseB.inverse() * worldFrame;
    // Multiplied on the right, the turn is about the frame's own X, the twist axis, and not the
    // body's X.
    frameB.setBasis(frameB.getBasis() * btMatrix3x3(btQuaternion(btVector3(1, 0, 0), middle)));
    btTransform frameA = frameAtStart;
    if (!j.autoConfigureConnectedAnchor) {
        const btVector3 target = ToBt(connected ? connected->transform().TransformPoint(j.connectedAnchor)
                                                : j.connectedAnchor);
        // Only the origin is replaced; the orientation worked out above still sets the twist and
        // swing limits.
        frameB.setOrigin(poseB.inverse() * target);
    }

    auto c = std::make_unique<btConeTwistConstraint>(a, b, frameA, frameB);
    c->setLimit(j.swing1Limit * kDegToRad, j.swing2Limit * kDegToRad, twistSpan);
    // Bullet's flag disables collisions between the linked bodies, hence the negation.
    w.dynamics.addConstraint(c.get(), !j.enableCollision);
    // A sleeping body would not react to the new constraint until something else woke it.
    a.activate(true);
    if (connected) b.activate(true);
    // The dynamics world holds only a plain pointer, so the state must own the constraint while it
    // is registered.
    js.constraint = std::move(c);
    js.builtBody = &body;
    js.builtConnected = connected;
    js.builtValues = values;
}

KINETIC_TYPE(CharacterJoint, Joint) {
    t.field("axis", &CharacterJoint::axis);
    t.field("swingAxis", &CharacterJoint::swingAxis);
    t.field("lowTwistLimit", &CharacterJoint::lowTwistLimit);
    t.field("highTwistLimit", &CharacterJoint::highTwistLimit);
    t.field("swing1Limit", &CharacterJoint::swing1Limit);
    t.field("swing2Limit", &CharacterJoint::swing2Limit);
}

}  // namespace engine::physics
