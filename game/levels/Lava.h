#pragma once
#include "engine/core/Behaviour.h"

namespace engine::physics {
class Collider;
}

namespace game::levels {

// A deadly surface: the player entering it dies, and the death fails the level.
class Lava : public engine::core::Behaviour {
public:
    void OnTriggerEnter(engine::physics::Collider& other) override;
};

}  // namespace game::levels
