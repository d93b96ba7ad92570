#pragma once
#include "engine/core/World.h"
#include "engine/physics/Collider.h"

namespace game::levels {

// The player, to a trigger zone: a collision shape whose object is on layer "Player".
inline bool IsPlayerShape(engine::core::World& world, const engine::physics::Collider& shape) {
    const auto layer = world.project().LayerIndex("Player");
    return layer && shape.gameObject().layer() == *layer;
}

}  // namespace game::levels
