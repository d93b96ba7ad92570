#pragma once
#include "engine/core/Behaviour.h"

namespace game::world {

// Logs "yeet" when a contact begins; applies no force.
class Bounce final : public engine::core::Behaviour {
public:
    void OnCollisionEnter(const engine::core::Collision&) override { Log("yeet"); }
};

}  // namespace game::world
