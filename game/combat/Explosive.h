#pragma once
#include "common/Vec3.h"

namespace engine::core {
class World;
}

namespace game::combat {

// A copy of the scene's explosion at `position`, marked as the player's or not.
void SpawnExplosion(engine::core::World& world, common::Vec3 position, bool byPlayer);

}  // namespace game::combat
