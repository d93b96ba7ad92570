#pragma once
#include "engine/core/Behaviour.h"

namespace game::world {

// Removes its own object `time` seconds (game time) after its first frame.
class DestroyObject final : public engine::core::Behaviour {
public:
    float time = 0;  // seconds

    void DestroySelf();

    void Start() override { Invoke("DestroySelf", time); }
};

}  // namespace game::world
