#pragma once
#include "common/Vec3.h"

namespace engine::core {
class GameObject;
class Transform;
}  // namespace engine::core

namespace engine::physics {

class Collider;
class Rigidbody;

// One hit of a ray query. The pointers are valid until the next removal of objects
// (use them within the frame of the query).
struct RaycastHit {
    common::Vec3 point;
    common::Vec3 normal;     // surface normal at the hit, facing the ray
    float distance = 0;      // from the ray origin, metres
    Collider* collider = nullptr;
    Rigidbody* rigidbody = nullptr;  // the collider's body, null for static colliders

    engine::core::GameObject& gameObject() const;
    engine::core::Transform& transform() const;
};

}  // namespace engine::physics
