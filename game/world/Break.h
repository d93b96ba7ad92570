#pragma once
#include "common/Vec3.h"
#include "engine/core/Behaviour.h"
#include "engine/core/Prefab.h"

namespace engine::physics {
class Rigidbody;
}

namespace game::world {

// A breakable door: a body arriving faster than 18 units per second (the player only
// while crouching, which also starts slow motion) swaps it for its broken copy, whose
// pieces fly on in the hitter's direction at 1.5 times its speed, capped at 30.
// The door itself has no body; it reads the hitter's speed as it arrived, before the
// contact stopped it.
class Break final : public engine::core::Behaviour {
public:
    engine::core::Prefab replace;  // the broken door: pieces with bodies
    bool done = false;             // broken; later contacts are ignored

    // Replaces the door with its broken copy, the pieces moving at `hitVelocity` (capped
    // at length 20) × 1.5, and plays the destruction sound.
    void BreakDoor(common::Vec3 hitVelocity);

    void OnCollisionEnter(const engine::core::Collision& collision) override;
};

}  // namespace game::world
