/*
 * Reaches the hit's object and transform through its collider, so both calls need a non-null
 * collider.
 */
#include "engine/physics/RaycastHit.h"

#include "engine/core/GameObject.h"
#include "engine/physics/Collider.h"

namespace engine::physics {

engine::core::GameObject& RaycastHit::gameObject() const { return collider->gameObject(); }
engine::core::Transform& RaycastHit::transform() const { return collider->transform(); }

}  // namespace engine::physics
