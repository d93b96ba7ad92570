#pragma once
#include "engine/core/Behaviour.h"

namespace engine::physics {
class Collider;
}

namespace game::levels {

// The level's goal: a live player entering it completes the level, with time slowed to
// 0.1 until the complete screen. A run ends once: later entries change nothing.
class Finish_Point : public engine::core::Behaviour {
public:
    void OnTriggerEnter(engine::physics::Collider& other) override;
};

}  // namespace game::levels
