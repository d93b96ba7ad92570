/*
 * Keeps a collider in step with the physics world. Enabling registers it; disabling or destruction
 * removes it. In between, moves, reparenting and changed properties are passed on through state_,
 * which is null while unregistered, so setters on a disabled collider just store the value for
 * later. The queries flush pending changes first, so a value set just before is taken into
 * account.
 */
#include "engine/physics/Collider.h"

#include <BulletCollision/NarrowPhaseCollision/btGjkEpa2.h>

#include "engine/core/Reflection.h"
#include "engine/core/Transform.h"
#include "engine/core/World.h"
#include "engine/physics/PhysicsPrivate.h"
#include "engine/core/FieldCodecs.h"

namespace engine::physics {

using common::Vec3;

Collider::Collider() = default;
Collider::~Collider() {
    // Covers a collider destroyed while still registered, which would leave the world pointing at
    // freed memory.
    if (state_) state_->world->RemoveCollider(*this);
}

void Collider::OnEnable() {
    if (auto* physics = world().Get<PhysicsWorld>()) physics->impl().AddCollider(*this);
}

void Collider::OnDisable() {
    if (state_) state_->world->RemoveCollider(*this);
}

void Collider::OnDestroy() {
    // Ignored pairs die with the collider.
    auto* physics = world().Get<PhysicsWorld>();
    // An id of 0 means the collider was never simulated, so no ignored pair can be keyed by it.
    if (!physics || id_ == 0) return;
    physics->impl().ignored.Forget(id_);
}

void Collider::OnTransformChanged() {
    if (!state_) return;
    state_->world->ColliderMoved(*this);
}

void Collider::OnTransformParentChanged() {
    if (state_) state_->world->ColliderReparented(*this);
}

void Collider::OnLayerChanged() {
    if (state_) state_->world->MarkDirty(*this);
}

void Collider::SetIsTrigger(bool on) {
    if (isTrigger_ == on) return;
    isTrigger_ = on;
    if (state_) state_->world->MarkDirty(*this);
}

void Collider::SetMaterial(const PhysicMaterial& m) {
    material_ = m;
    // The simulated object keeps a copy for the contact hot path.
    if (state_) state_->world->MarkDirty(*this);
}

void Collider::ShapeChanged() {
    if (!state_) return;
    // Tells a changed shape apart from a new layer, material or trigger flag, which mark the
    // collider dirty without setting this.
    state_->shapeDirty = true;
    state_->world->MarkDirty(*this);
}

Rigidbody* Collider::attachedRigidbody() const {
    if (!JoinsBodies(*this)) return nullptr;
    // The search starts at the collider's own object, so a body there wins over one on a parent.
    for (const engine::core::Transform* t = &transform(); t; t = t->parent())
        if (auto* rb = t->gameObject().GetComponent<Rigidbody>()) return rb;
    return nullptr;
}

Bounds Collider::bounds() const {
    if (state_) state_->world->Flush();
    // Tested after the flush, as the shape pointer is only up to date from then on.
    if (!state_ || !state_->shape) return {transform().position(), {}};
    btVector3 lo, hi;
    state_->shape->getAabb(state_->world->LeafPose(*this), lo, hi);
    // Corners become centre and full size: 1 and 5 on an axis give centre 3 and size 4.
    return {FromBt((lo + hi) * 0.5f), FromBt(hi - lo)};
}

Vec3 Collider::ClosestPoint(Vec3 point) const {
    if (!state_ || !isActiveAndEnabled()) return point;
    state_->world->Flush();
    // The cast below is valid only for convex shapes, so others return the point unchanged.
    if (!state_->shape || !state_->shape->isConvex()) return point;
    btGjkEpaSolver2::sResults result;
    const auto* convex = static_cast<const btConvexShape*>(state_->shape.get());
    // A radius of 0 makes the probe a single point. The distance is positive outside the shape,
    // where witness 0 is the nearest point on it.
    const btScalar d = btGjkEpaSolver2::SignedDistance(ToBt(point), 0, convex, state_->world->LeafPose(*this), result);
    return d > 0 ? FromBt(result.witnesses[0]) : point;
}

KINETIC_TYPE(Collider, engine::core::Component) {
    t.property<bool>("isTrigger", &Collider::isTrigger, &Collider::SetIsTrigger);
    t.property<PhysicMaterial>("material", &Collider::material, &Collider::SetMaterial);
}

}  // namespace engine::physics
