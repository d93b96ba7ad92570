#pragma once
#include <vector>

#include "common/Vec3.h"

namespace engine::physics {
class Collider;
class Rigidbody;
}  // namespace engine::physics

namespace engine::core {

class GameObject;

struct ContactPoint {
    common::Vec3 point;
    // Points from the other collider toward the receiving one (a ball on a floor: up).
    common::Vec3 normal;
    float separation = 0;
    physics::Collider* thisCollider = nullptr;
    physics::Collider* otherCollider = nullptr;
};

// What a behaviour receives in its contact callbacks. Pointers are valid for the call.
struct Collision {
    std::vector<ContactPoint> contacts;
    physics::Collider* collider = nullptr;    // the other collider
    physics::Rigidbody* rigidbody = nullptr;  // the other collider's body, or null when static
    GameObject* gameObject = nullptr;         // the other collider's object
    common::Vec3 relativeVelocity;
    common::Vec3 impulse;

    ContactPoint GetContact(int i) const { return contacts.at(static_cast<size_t>(i)); }
    int contactCount() const { return static_cast<int>(contacts.size()); }
};

}  // namespace engine::core
