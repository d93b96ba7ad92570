#pragma once
#include "engine/core/Behaviour.h"

namespace engine::physics {
class Collider;
}

namespace game::levels {

// The finish and the fail zones: when a live player's shape enters `zone` while the run
// is still on, starts the end of the run on the level controller (complete or failed)
// and slows time to 0.1. True when it did; false for anything else entering, a dead
// player, a run already ended or a scene without a controller.
bool EndLevelOnEntry(engine::core::Behaviour& zone, engine::physics::Collider& entering, bool complete);

}  // namespace game::levels
