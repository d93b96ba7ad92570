/*
 * Setters store the new value and then call ShapeChanged() on each write, even an unchanged one;
 * registering them as properties sends reflected writes through the same path.
 */
#include "engine/physics/SphereCollider.h"

#include "engine/core/Reflection.h"
#include "engine/core/FieldCodecs.h"

namespace engine::physics {

void SphereCollider::SetCenter(Vec3 c) {
    center_ = c;
    ShapeChanged();
}

void SphereCollider::SetRadius(float r) {
    radius_ = r;
    ShapeChanged();
}

KINETIC_TYPE(SphereCollider, Collider) {
    t.property<common::Vec3>("center", &SphereCollider::center, &SphereCollider::SetCenter);
    t.property<float>("radius", &SphereCollider::radius, &SphereCollider::SetRadius);
}

}  // namespace engine::physics
