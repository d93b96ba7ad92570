#include <LinearMath/btTransformUtil.h>

#include <algorithm>
#include <cmath>
#include <cstdint>

#include "engine/core/Transform.h"
#include "engine/core/World.h"
#include "engine/physics/CharacterJoint.h"
#include "engine/physics/PhysicsPrivate.h"
#include "engine/physics/SpringJoint.h"

namespace engine::physics {

// One fixed step: stored pushes, gravity and drag in our order (Bullet's own gravity and
// damping are off), joints, exactly one Bullet step of `dt`, poses back into transforms,
// then trigger and contact callbacks.
void PhysicsWorld::Impl::Step(float dt) {
    if (!(dt > 0)) return;
    RestorePhysicsPoses();
    Flush();
    // Without joints the pre-step runs inside Bullet's first pass (StepWorld), except in a
    // step too short to tell from zero, which Bullet skips along with that pass.
    if (joints.empty() && !btFuzzyZero(dt)) {
        dynamics.preStepInside = this;
        dynamics.stepSimulation(dt, 0, dt);
        dynamics.preStepInside = nullptr;
    } else {
        PreStep(dt, false);
        // After the pushes and gravity, so the implicit springs balance them exactly.
        StepJoints(dt);
        dynamics.stepSimulation(dt, 0, dt);
    }
    ++stepIndex;
    if (optimizeInSteps > 0 && --optimizeInSteps == 0) RebuildTopDown(broadphase.m_sets[1]);  // the resting tree
    WritePoses();
    CollectAndDispatch();
}

namespace {

// The walks over every body wait on memory far more than they compute (the components
// lie wherever they were made): while one body is worked on, the ones a few places
// ahead are fetched. Bodies two places ahead get their states, one place ahead what
// those states point to.
constexpr size_t kAhead = 4;

// Fetches the lines of [from, from + bytes), to read them or (`forWrite`) to write them.
template <bool forWrite = false>
void FetchRange(const void* from, size_t bytes) {
    const auto start = reinterpret_cast<std::uintptr_t>(from);
    for (auto line = start & ~std::uintptr_t{63}; line < start + bytes; line += 64)
        __builtin_prefetch(reinterpret_cast<const void*>(line), forWrite ? 1 : 0);
}

// What both walks read of a state: its flags and one of its poses (both written too), and
// the Bullet body's pose, flags and activation state. The walk before the step also
// writes the velocities, and inside Bullet's pass the predicted pose.
void FetchState(const std::vector<BodyState*>& bodies, size_t i, btTransform BodyState::*pose, bool velocities,
                bool predicted = false) {
    if (i + 2 * kAhead >= bodies.size()) return;
    const BodyState& next = *bodies[i + 2 * kAhead];
    FetchRange<true>(&next.component, 1);
    FetchRange<true>(&(next.*pose), sizeof(btTransform));
    const btRigidBody& b = next.body;
    FetchRange(&b.getWorldTransform(), sizeof(btTransform));
    // Bullet's collision flags .. activation state, which it keeps protected: the offset is
    // this Bullet's layout, and only a hint (a fetch of the wrong line costs nothing else).
    FetchRange(reinterpret_cast<const char*>(&b) + 224, 24);
    if (velocities) {
        // The inertia tensor shares its line with the update counter the setters bump.
        FetchRange<true>(&b.getInvInertiaTensorWorld(), 1);
        FetchRange<true>(&b.getLinearVelocity(), sizeof(btVector3));
        FetchRange<true>(&b.getAngularVelocity(), sizeof(btVector3));
    }
    if (predicted) FetchRange<true>(&b.getInterpolationWorldTransform(), sizeof(btTransform));
}

}  // namespace

void PhysicsWorld::Impl::PreStep(float dt, bool inBulletPass) {
    dynamics.kinematic.clear();
    for (size_t i = 0; i < bodies.size(); ++i) {
        FetchState(bodies, i, &BodyState::previousPose, true, inBulletPass);
        if (i + kAhead < bodies.size()) FetchRange(bodies[i + kAhead]->component, sizeof(Rigidbody));
        BodyState& st = *bodies[i];
        if (!st.inWorld) continue;
        PreStepBody(st, dt);
        if (!inBulletPass) continue;
        // What Bullet's first passes would do to the body next, while its lines are at hand.
        btRigidBody& b = st.body;
        if (b.isKinematicObject()) {
            if (b.getActivationState() != ISLAND_SLEEPING) b.saveKinematicState(dt);
        } else if (!b.isStaticOrKinematicObject()) {
            b.predictIntegratedTransform(dt, b.getInterpolationWorldTransform());
        }
    }
    // Triggers carried by a body follow it.
    for (Collider* c : followers) c->state()->object->setWorldTransform(LeafPose(*c));
}

void PhysicsWorld::Impl::PreStepBody(BodyState& st, float dt) {
    const btVector3 none(0, 0, 0);
    Rigidbody& rb = *st.component;
    btRigidBody& b = st.body;
    if (st.moved) {
        st.moved = false;
        btTransform pose = b.getWorldTransform();
        if (st.movePosition) pose.setOrigin(*st.movePosition);
        if (st.moveRotation) pose.setRotation(*st.moveRotation);
        st.movePosition.reset();
        st.moveRotation.reset();
        b.setWorldTransform(pose);
        // A kinematic body sweeps from its last pose (Bullet derives its velocity from
        // the two poses); a dynamic one is placed.
        if (!rb.isKinematic()) {
            b.setInterpolationWorldTransform(pose);
            b.activate(true);
            st.currentPose = pose;
        }
        b.updateInertiaTensor();
        SetTransformPose(st, pose);
    }
    const bool pushed = st.pushed;
    btVector3 linStep = none, linSec = none, angStep = none, angSec = none;
    if (st.stored) {
        linStep = st.linPerStep, linSec = st.linPerSecond, angStep = st.angPerStep, angSec = st.angPerSecond;
        st.linPerStep = st.linPerSecond = st.angPerStep = st.angPerSecond = none;
        st.stored = false;
    }
    st.pushed = false;
    if (b.isKinematicObject()) dynamics.kinematic.push_back(&b);
    if (rb.isKinematic()) return;
    if (pushed) b.activate(true);
    st.activeBeforeStep = b.isActive();
    st.previousPose = b.getWorldTransform();
    if (!st.activeBeforeStep) {
        st.preSolveVelocity = none;
        return;
    }
    btVector3 v = b.getLinearVelocity() + linStep + linSec * dt;
    if (rb.useGravity) v += gravity * dt;
    v *= std::max(0.0f, 1.0f - rb.drag * dt);
    btVector3 w(0, 0, 0);
    if (!rb.freezeRotation()) {
        w = (b.getAngularVelocity() + angStep + angSec * dt) * std::max(0.0f, 1.0f - rb.angularDrag * dt);
        const float maxW = rb.maxAngularVelocityOr(defaultMaxAngularVelocity);
        if (w.length2() > maxW * maxW) w *= maxW / w.length();
    }
    if (rb.constraints() != RigidbodyConstraints::None) {
        // Locked axes keep no velocity; rotation locks are about the body's own axes,
        // so the solver's world-axis factors follow its rotation.
        v *= b.getLinearFactor();
        const btMatrix3x3& r = b.getWorldTransform().getBasis();
        btVector3 local = r.transpose() * w;
        const auto c = static_cast<unsigned>(rb.constraints());
        for (int i = 0; i < 3; ++i)
            if (c & (static_cast<unsigned>(RigidbodyConstraints::FreezeRotationX) << i)) local[i] = 0;
        w = r * local;
        ApplyLocks(rb);
    }
    b.setLinearVelocity(v);
    b.setAngularVelocity(w);
    st.preSolveVelocity = v;
}

// Without joints nothing comes between the pre-step and Bullet's first passes over the
// bodies (the kinematic poses saved, the unconstrained motion predicted, each per body),
// so the pre-step runs inside the first of them and does their work body by body.
void StepWorld::saveKinematicState(btScalar dt) {
    if (preStepInside) {
        preStepInside->PreStep(dt, true);
        return;
    }
    for (btRigidBody* body : kinematic)
        if (body->getActivationState() != ISLAND_SLEEPING && body->isKinematicObject()) body->saveKinematicState(dt);
}

void StepWorld::predictUnconstraintMotion(btScalar dt) {
    if (preStepInside) return;
    for (int i = 0; i < m_nonStaticRigidBodies.size(); ++i) {
        btRigidBody* body = m_nonStaticRigidBodies[i];
        if (!body->isStaticOrKinematicObject()) body->predictIntegratedTransform(dt, body->getInterpolationWorldTransform());
    }
}

void PhysicsWorld::Impl::StepJoints(float dt) {
    for (Joint* j : joints) {
        JointState& js = *j->state();
        Rigidbody* a = j->GetComponent<Rigidbody>();
        if (!a || !a->state() || !a->state()->inWorld) {
            js.Release();
            continue;
        }
        Rigidbody* b = j->connectedBody.get();
        if (b && (!b->state() || !b->state()->inWorld)) b = nullptr;
        if (auto* spring = dynamic_cast<SpringJoint*>(j)) StepSpring(*this, *spring, *a, b, dt);
        else if (auto* character = dynamic_cast<CharacterJoint*>(j)) UpdateCharacterJoint(*this, *character, *a, b);
    }
}

void PhysicsWorld::Impl::SetTransformPose(BodyState& st, const btTransform& pose) {
    st.transform->SetSimulatedPose(FromBt(pose.getOrigin()), FromBt(pose.getRotation()));
}

void PhysicsWorld::Impl::WritePoses() {
    // Parents come first: a body whose parent body was just written has been carried
    // along by its transform and must be put back (dynamic) or follow (kinematic).
    for (size_t i = 0; i < bodies.size(); ++i) {
        FetchState(bodies, i, &BodyState::currentPose, false);
        if (i + kAhead < bodies.size()) {
            const BodyState& next = *bodies[i + kAhead];
            FetchRange<true>(next.transform, sizeof(engine::core::Transform));
            // The contact walk that follows asks whether anyone listens to each body.
            if (next.owner.heardBy[0]) __builtin_prefetch(next.owner.heardBy[0]);
        }
        if (i + 2 * kAhead < bodies.size()) {
            __builtin_prefetch(&bodies[i + 2 * kAhead]->owner);
        }
        BodyState& st = *bodies[i];
        if (!st.inWorld) continue;
        btRigidBody& b = st.body;
        const bool carried = st.parentBody && st.parentBody->writtenStep == stepIndex;
        // The Bullet flag follows isKinematic (and spares a look at the component).
        if (b.isKinematicObject()) {
            st.preSolveVelocity = b.getLinearVelocity();
            if (carried) {
                // Swept to where its parent took it at the next step (Bullet derives the
                // velocity from the two poses), so it pushes what it meets.
                b.setWorldTransform(Pose(st.transform->position(), st.transform->rotation()));
                dynamics.updateSingleAabb(&b);
                st.writtenStep = stepIndex;
            }
            continue;
        }
        if (!carried && !st.activeBeforeStep && !b.isActive()) continue;
        const btTransform& pose = b.getWorldTransform();
        // A body at rest often does not move by a single bit: spare its transform the news.
        const bool same = pose.getOrigin() == st.currentPose.getOrigin() && pose.getBasis()[0] == st.currentPose.getBasis()[0] &&
                          pose.getBasis()[1] == st.currentPose.getBasis()[1] &&
                          pose.getBasis()[2] == st.currentPose.getBasis()[2];
        if (same && !carried) continue;
        st.currentPose = pose;
        SetTransformPose(st, pose);
        st.writtenStep = stepIndex;
    }
}

btTransform RenderPose(const Rigidbody& rb, const engine::core::Time& time) {
    const BodyState& st = *rb.state();
    const float alpha = std::clamp(
        static_cast<float>((time.time - time.fixedTime) / std::max(1e-6f, time.fixedDeltaTime)), 0.0f, 1.0f);
    if (rb.interpolation == RigidbodyInterpolation::Extrapolate) {
        btTransform out;
        btTransformUtil::integrateTransform(st.currentPose, st.body.getLinearVelocity(), st.body.getAngularVelocity(),
                                            alpha * time.fixedDeltaTime, out);
        return out;
    }
    const common::Quat q =
        common::Slerp(FromBt(st.previousPose.getRotation()), FromBt(st.currentPose.getRotation()), alpha);
    const btVector3 p = st.previousPose.getOrigin().lerp(st.currentPose.getOrigin(), alpha);
    return btTransform(ToBt(q), p);
}

void PhysicsWorld::Impl::ShowRenderPoses() {
    for (BodyState* st : bodies) {
        const Rigidbody& rb = *st->component;
        if (rb.interpolation == RigidbodyInterpolation::None || rb.isKinematic() || !st->inWorld) continue;
        if (!st->body.isActive()) continue;  // asleep: the physics pose is the render pose
        SetTransformPose(*st, RenderPose(rb, world.time()));
        st->renderPoseShown = true;
        renderPosesShown = true;
    }
}

void PhysicsWorld::Impl::RestorePhysicsPoses() {
    if (!renderPosesShown) return;
    renderPosesShown = false;
    for (BodyState* st : bodies) {
        if (!st->renderPoseShown) continue;
        st->renderPoseShown = false;
        SetTransformPose(*st, st->currentPose);
    }
}

}  // namespace engine::physics
