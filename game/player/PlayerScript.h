#pragma once
#include "common/Color.h"
#include "engine/core/Behaviour.h"

namespace game::player {

// A marker for the player with three answers and no callers.
class PlayerScript : public engine::core::Behaviour {
public:
    void DamagePlayer(int) {}
    common::Color GetColor() const { return {1, 0, 0, 1}; }
    bool IsPlayer() const { return true; }
};

}  // namespace game::player
