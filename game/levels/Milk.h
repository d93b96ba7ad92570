#pragma once
#include "engine/core/Behaviour.h"

namespace game::levels {

// The map's goal: spins in place and wins the run when a live player touches its
// trigger. The player is a collider on the "Player" layer; whether it is dead is the
// run state's to say. Winning also brings up the win panel, which the loop itself
// leaves alone. A map opened directly (not from the lobby) starts its run here, as the
// lobby would have.
class Milk : public engine::core::Behaviour {
public:
    void Update() override;
    void OnTriggerEnter(engine::physics::Collider& other) override;

private:
    bool checkedRun_ = false;
};

}  // namespace game::levels
