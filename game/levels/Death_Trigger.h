#pragma once
#include "engine/core/Behaviour.h"

namespace engine::physics {
class Collider;
}

namespace game::levels {

// A fail zone: a live player entering it fails the level (the player is not killed),
// with time slowed to 0.1 until the failed screen. A run ends once.
class Death_Trigger : public engine::core::Behaviour {
public:
    void OnTriggerEnter(engine::physics::Collider& other) override;
};

}  // namespace game::levels
