/*
 * Stores the capsule's dimensions and reports every set through ShapeChanged, even when the value
 * is the same. Reflected properties use these setters too, so loaded values follow the same path
 * as values set by code.
 */
#include "engine/physics/CapsuleCollider.h"

#include <algorithm>

#include "engine/core/Reflection.h"
#include "engine/core/FieldCodecs.h"

namespace engine::physics {

void CapsuleCollider::SetCenter(Vec3 c) {
    center_ = c;
    ShapeChanged();
}

void CapsuleCollider::SetRadius(float r) {
    radius_ = r;
    ShapeChanged();
}

void CapsuleCollider::SetHeight(float h) {
    height_ = h;
    ShapeChanged();
}

void CapsuleCollider::SetDirection(int axis) {
    // Out-of-range axes go to the nearest valid one: -1 becomes 0 (X) and 5 becomes 2 (Z).
    direction_ = std::clamp(axis, 0, 2);
    ShapeChanged();
}

KINETIC_TYPE(CapsuleCollider, Collider) {
    t.property<common::Vec3>("center", &CapsuleCollider::center, &CapsuleCollider::SetCenter);
    t.property<float>("radius", &CapsuleCollider::radius, &CapsuleCollider::SetRadius);
    t.property<float>("height", &CapsuleCollider::height, &CapsuleCollider::SetHeight);
    t.property<int>("direction", &CapsuleCollider::direction, &CapsuleCollider::SetDirection);
}

}  // namespace engine::physics
