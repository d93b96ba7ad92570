/*
 * Keeps a body's settings in the component and passes them on to its Bullet body while a
 * PhysicsWorld holds it. Setters such as SetMass store the value first and touch the simulation
 * only when state_ is set, so settings made before OnEnable are kept; velocities, forces and moves
 * have no such store and are dropped without state_. Forces and moves collect in BodyState until
 * the next step, whereas velocity writes reach Bullet at once. The reflection block at the end
 * exposes the settings by name, going through setters where a write needs more than a plain store.
 */
#include "engine/physics/Rigidbody.h"

#include <algorithm>
#include <cmath>

#include "engine/core/Reflection.h"
#include "engine/core/Transform.h"
#include "engine/core/World.h"
#include "engine/physics/PhysicsPrivate.h"
#include "engine/core/FieldCodecs.h"

using engine::physics::ForceMode;
using engine::physics::RigidbodyInterpolation;

KINETIC_ENUM(RigidbodyInterpolation, {RigidbodyInterpolation::None, "None"},
             {RigidbodyInterpolation::Interpolate, "Interpolate"}, {RigidbodyInterpolation::Extrapolate, "Extrapolate"})
KINETIC_ENUM(engine::physics::CollisionDetectionMode, {engine::physics::CollisionDetectionMode::Discrete, "Discrete"},
             {engine::physics::CollisionDetectionMode::Continuous, "Continuous"})
KINETIC_ENUM(engine::physics::RigidbodyConstraints, {engine::physics::RigidbodyConstraints::FreezePositionX, "FreezePositionX"},
             {engine::physics::RigidbodyConstraints::FreezePositionY, "FreezePositionY"},
             {engine::physics::RigidbodyConstraints::FreezePositionZ, "FreezePositionZ"},
             {engine::physics::RigidbodyConstraints::FreezeRotationX, "FreezeRotationX"},
             {engine::physics::RigidbodyConstraints::FreezeRotationY, "FreezeRotationY"},
             {engine::physics::RigidbodyConstraints::FreezeRotationZ, "FreezeRotationZ"},
             {engine::physics::RigidbodyConstraints::FreezePosition, "FreezePosition"},
             {engine::physics::RigidbodyConstraints::FreezeRotation, "FreezeRotation"},
             {engine::physics::RigidbodyConstraints::FreezeAll, "FreezeAll"})
KINETIC_ENUM(ForceMode, {ForceMode::Force, "Force"}, {ForceMode::Acceleration, "Acceleration"},
             {ForceMode::Impulse, "Impulse"}, {ForceMode::VelocityChange, "VelocityChange"})

namespace engine::physics {

using common::Quat;
using common::Vec3;

Rigidbody::Rigidbody() = default;
Rigidbody::~Rigidbody() {
    // Runs before the members are destroyed, so RemoveBody still sees a live BodyState when the
    // body was not disabled first.
    if (state_) state_->world->RemoveBody(*this);
}

void Rigidbody::OnEnable() {
    if (auto* physics = world().Get<PhysicsWorld>()) physics->impl().AddBody(*this);
}

void Rigidbody::OnDisable() {
    if (state_) state_->world->RemoveBody(*this);
}

void Rigidbody::OnTransformChanged() {
    if (!state_) return;
    state_->world->Teleport(*this);
}

void Rigidbody::SetMass(float kg) {
    // The floor keeps 1 / mass_ in AddForce finite: zero or a negative mass is stored as 1e-7.
    mass_ = std::max(1e-7f, kg);
    if (state_) state_->world->UpdateMassProperties(*this);
}

void Rigidbody::SetIsKinematic(bool on) {
    if (isKinematic_ == on) return;
    isKinematic_ = on;
    if (!state_) return;
    state_->world->ApplyBodyType(*this);
    // Pairs are chosen by body type: put the body back into the broadphase.
    state_->world->MarkDirty(*this);
}

void Rigidbody::SetFreezeRotation(bool on) {
    const unsigned rot = static_cast<unsigned>(RigidbodyConstraints::FreezeRotation);
    const unsigned c = static_cast<unsigned>(constraints_);
    // The three rotation bits (112 together) change as one while position locks stay. With
    // FreezePositionX (2) set, on gives 114 and off gives 2 again; off also clears a lone
    // FreezeRotationX.
    SetConstraints(static_cast<RigidbodyConstraints>(on ? (c | rot) : (c & ~rot)));
}

void Rigidbody::SetConstraints(RigidbodyConstraints c) {
    constraints_ = c;
    if (state_) state_->world->ApplyBodyType(*this);
}

void Rigidbody::SetCollisionDetectionMode(CollisionDetectionMode m) {
    collisionDetection_ = m;
    if (state_) state_->world->ApplyContinuous(*this);
}

float Rigidbody::maxAngularVelocity() const {
    // A body without its own limit reads the project's value on each call instead of keeping a
    // copy.
    if (maxAngularVelocity_) return *maxAngularVelocity_;
    return world().project().defaultMaxAngularSpeed;
}

// Stores the limit without slowing a body that already spins faster. Negative input becomes 0,
// which makes SetAngularVelocity scale any spin down to zero.
void Rigidbody::SetMaxAngularVelocity(float radPerSecond) { maxAngularVelocity_ = std::max(0.0f, radPerSecond); }

Vec3 Rigidbody::velocity() const { return state_ ? FromBt(state_->body.getLinearVelocity()) : Vec3{}; }

void Rigidbody::SetVelocity(Vec3 v) {
    if (!state_ || isKinematic_) return;
    state_->body.setLinearVelocity(ToBt(v));
    // Setting a velocity does not wake a sleeping Bullet body, so a non-zero one has to activate
    // it; writing zero leaves a sleeper asleep.
    if (v.sqrMagnitude() > 0) state_->body.activate(true);
}

Vec3 Rigidbody::angularVelocity() const { return state_ ? FromBt(state_->body.getAngularVelocity()) : Vec3{}; }

void Rigidbody::SetAngularVelocity(Vec3 w) {
    // freezeRotation() is true only with all three locks set, so a body locked on one or two axes
    // still takes the whole vector here.
    if (!state_ || isKinematic_ || freezeRotation()) return;
    const float maxW = maxAngularVelocity();
    // Shortens the vector but keeps its axis: with a limit of 50, (0, 100, 0) becomes (0, 50, 0).
    // The strict comparison also means the magnitude divided by is never zero.
    if (w.sqrMagnitude() > maxW * maxW) w = w * (maxW / w.magnitude());
    state_->body.setAngularVelocity(ToBt(w));
    if (w.sqrMagnitude() > 0) state_->body.activate(true);
}

Vec3 Rigidbody::GetPointVelocity(Vec3 worldPoint) const {
    if (!state_) return {};
    const btRigidBody& b = state_->body;
    // Bullet expects the offset from the centre of mass in world axes and returns v + w x offset.
    // At rest with w = (0, 2, 0), a point at offset (1, 0, 0) moves at (0, 0, -2).
    return FromBt(b.getVelocityInLocalPoint(ToBt(worldPoint) - b.getCenterOfMassPosition()));
}

Vec3 Rigidbody::position() const {
    if (!state_) return transform().position();
    return FromBt(state_->body.getWorldTransform().getOrigin());
}

Quat Rigidbody::rotation() const {
    if (!state_) return transform().rotation();
    return FromBt(state_->body.getWorldTransform().getRotation());
}

Vec3 Rigidbody::renderPosition() const {
    if (!state_ || interpolation == RigidbodyInterpolation::None || isKinematic_) return position();
    return FromBt(RenderPose(*this, world().time()).getOrigin());
}

Quat Rigidbody::renderRotation() const {
    if (!state_ || interpolation == RigidbodyInterpolation::None || isKinematic_) return rotation();
    return FromBt(RenderPose(*this, world().time()).getRotation());
}

void Rigidbody::MovePosition(Vec3 p) {
    if (!state_) return;
    // Overwrites an earlier target, so the last call before the step wins.
    state_->movePosition = ToBt(p);
    state_->moved = true;
}

void Rigidbody::MoveRotation(Quat q) {
    if (!state_) return;
    state_->moveRotation = ToBt(q.normalized());
    state_->moved = true;
}

void Rigidbody::Sleep() {
    if (!state_ || isKinematic_) return;
    btRigidBody& b = state_->body;
    // Both velocities are cleared first, so a later wake-up does not resume the old motion.
    b.setLinearVelocity(btVector3(0, 0, 0));
    b.setAngularVelocity(btVector3(0, 0, 0));
    b.setActivationState(ISLAND_SLEEPING);
}

void Rigidbody::WakeUp() {
    if (state_ && !isKinematic_) state_->body.activate(true);
}

bool Rigidbody::IsSleeping() const {
    return state_ && !isKinematic_ && state_->body.getActivationState() == ISLAND_SLEEPING;
}

void Rigidbody::AddForce(Vec3 force, ForceMode mode) {
    if (!state_ || isKinematic_) return;
    BodyState& st = *state_;
    const btVector3 f = ToBt(force);
    // Mass is applied now, so a later SetMass does not rescale what is already stored. For mass 2
    // and a force of 10, Force adds 5 to linPerSecond and Impulse adds 5 to linPerStep; the other
    // two modes skip the mass and add 10.
    const float invMass = 1.0f / mass_;
    switch (mode) {
        case ForceMode::Force: st.linPerSecond += f * invMass; break;
        case ForceMode::Acceleration: st.linPerSecond += f; break;
        case ForceMode::Impulse: st.linPerStep += f * invMass; break;
        case ForceMode::VelocityChange: st.linPerStep += f; break;
    }
    st.stored = true;
    // A zero force is stored but does not count as a push, so it gives no reason to wake the body.
    if (force.sqrMagnitude() > 0) st.pushed = true;
}

void Rigidbody::AddRelativeForce(Vec3 force, ForceMode mode) { AddForce(rotation() * force, mode); }

void Rigidbody::AddTorque(Vec3 torque, ForceMode mode) {
    if (!state_ || isKinematic_ || freezeRotation()) return;
    BodyState& st = *state_;
    const btVector3 t = ToBt(torque);
    // The world-space inverse inertia follows the body's orientation at call time; turning
    // afterwards does not change the stored spin.
    const btMatrix3x3& invI = st.body.getInvInertiaTensorWorld();
    switch (mode) {
        case ForceMode::Force: st.angPerSecond += invI * t; break;
        case ForceMode::Acceleration: st.angPerSecond += t; break;
        case ForceMode::Impulse: st.angPerStep += invI * t; break;
        case ForceMode::VelocityChange: st.angPerStep += t; break;
    }
    st.stored = true;
    if (torque.sqrMagnitude() > 0) st.pushed = true;
}

void Rigidbody::AddRelativeTorque(Vec3 torque, ForceMode mode) { AddTorque(rotation() * torque, mode); }

void Rigidbody::AddForceAtPosition(Vec3 force, Vec3 worldPosition, ForceMode mode) {
    AddForce(force, mode);
    // The lever arm crossed with the force gives the torque: a force (0, 0, 10) applied 1 m along
    // x yields (0, -10, 0), and one through the centre yields none. Modes that ignore mass ignore
    // inertia here too.
    AddTorque(common::cross(worldPosition - worldCenterOfMass(), force), mode);
}

void Rigidbody::AddExplosionForce(float explosionForce, Vec3 explosionPosition, float explosionRadius,
                                  float upwardsModifier, ForceMode mode) {
    const Vec3 center = worldCenterOfMass();
    const float distance = (center - explosionPosition).magnitude();
    if (explosionRadius > 0 && distance > explosionRadius) return;
    // Uses the distance to the real explosion point, not the lowered one: at 4 m of a 10 m radius
    // the factor is 0.6, so a force of 100 pushes with 60.
    const float falloff = explosionRadius > 0 ? 1.0f - distance / explosionRadius : 1.0f;
    const Vec3 from = explosionPosition - Vec3::up() * upwardsModifier;
    AddForce((center - from).normalized() * (explosionForce * falloff), mode);
}

KINETIC_TYPE(Rigidbody, engine::core::Component) {
    t.property<float>("mass", &Rigidbody::mass, &Rigidbody::SetMass);
    t.field("drag", &Rigidbody::drag);
    t.field("angularDrag", &Rigidbody::angularDrag);
    t.field("useGravity", &Rigidbody::useGravity);
    t.property<bool>("isKinematic", &Rigidbody::isKinematic, &Rigidbody::SetIsKinematic);
    t.property<bool>("freezeRotation", &Rigidbody::freezeRotation, &Rigidbody::SetFreezeRotation);
    // A list of lock names, e.g. ["FreezeRotationX", "FreezeRotationZ"].
    t.property<std::vector<RigidbodyConstraints>>(
        "constraints",
        [](const Rigidbody& rb) {
            std::vector<RigidbodyConstraints> out;
            // Bits 1 to 6 are the single locks, so a combined value such as FreezeRotation is
            // listed as its three axis names.
            for (unsigned bit = 1; bit <= 6; ++bit)
                if (static_cast<unsigned>(rb.constraints()) & (1u << bit))
                    out.push_back(static_cast<RigidbodyConstraints>(1u << bit));
            return out;
        },
        [](Rigidbody& rb, const std::vector<RigidbodyConstraints>& list) {
            RigidbodyConstraints all = RigidbodyConstraints::None;
            // Combined names and repeats are fine because the flags are ORed; an empty list clears
            // every lock. Collecting first means the body is updated once, with the final set.
            for (RigidbodyConstraints c : list) all = all | c;
            rb.SetConstraints(all);
        });
    t.property<CollisionDetectionMode>("collisionDetectionMode", &Rigidbody::collisionDetectionMode,
                                       &Rigidbody::SetCollisionDetectionMode);
    t.field("interpolation", &Rigidbody::interpolation);
    t.property<float>("maxAngularVelocity", &Rigidbody::maxAngularVelocity, &Rigidbody::SetMaxAngularVelocity);
    t.property<Vec3>("velocity", &Rigidbody::velocity, &Rigidbody::SetVelocity);
    t.property<Vec3>("angularVelocity", &Rigidbody::angularVelocity, &Rigidbody::SetAngularVelocity);
    t.op("WakeUp", &Rigidbody::WakeUp);
    t.op("Sleep", &Rigidbody::Sleep);
}

}  // namespace engine::physics
