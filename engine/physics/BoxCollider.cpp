/*
 * Stores a box's new centre or size and reports it through ShapeChanged, which marks the shape for
 * an update if the collider is registered; reflected properties use the same setters.
 */
#include "engine/physics/BoxCollider.h"

#include "engine/core/Reflection.h"
#include "engine/core/FieldCodecs.h"

namespace engine::physics {

void BoxCollider::SetCenter(Vec3 c) {
    center_ = c;
    ShapeChanged();
}

void BoxCollider::SetSize(Vec3 s) {
    size_ = s;
    ShapeChanged();
}

KINETIC_TYPE(BoxCollider, Collider) {
    t.property<common::Vec3>("center", &BoxCollider::center, &BoxCollider::SetCenter);
    t.property<common::Vec3>("size", &BoxCollider::size, &BoxCollider::SetSize);
}

}  // namespace engine::physics
