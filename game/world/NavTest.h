#pragma once
#include "engine/core/Behaviour.h"
#include "engine/core/Object.h"

namespace engine::nav {
class NavMeshAgent;
}

namespace game::world {

// A plain walker: sends its agent toward the player every frame. The ragdoll switch
// removes it.
class NavTest final : public engine::core::Behaviour {
public:
    engine::core::Ref<engine::nav::NavMeshAgent> agent;  // own, found at Start

    void Start() override;
    void Update() override;
};

}  // namespace game::world
