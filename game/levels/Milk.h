#pragma once
#include "engine/core/Behaviour.h"

namespace game::levels {

// The map's goal: spins in place and wins the run when a live player touches its
// trigger. The player is a collider on the "Player" layer; it counts as dead when a
// component on its object (or above) reflects a bool field "dead" that is set, which
// keeps this module free of the player controller's code. Winning also brings up the
// win panel, which the loop itself leaves alone.
class Milk : public engine::core::Behaviour {
public:
    void Update() override;
    void OnTriggerEnter(engine::physics::Collider& other) override;
};

}  // namespace game::levels
