#pragma once
#include "engine/core/Behaviour.h"
#include "engine/core/GameObject.h"
#include "engine/core/Object.h"

namespace engine::physics {
class Collider;
}

namespace game::levels {

// A catch zone: the player falling into it is put back at `respawnPoint`, facing the way
// it faced, and stopped dead.
class Respawn : public engine::core::Behaviour {
public:
    engine::core::Ref<engine::core::GameObject> respawnPoint;

    void OnTriggerEnter(engine::physics::Collider& other) override;
};

}  // namespace game::levels
