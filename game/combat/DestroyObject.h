#pragma once
#include "engine/core/Behaviour.h"

namespace game::combat {

// Removes its own object `time` seconds (scaled) after its first frame: how the effect
// templates (sounds, explosions, pieces) clear themselves away.
class DestroyObject final : public engine::core::Behaviour {
public:
    float time = 1;

    void DestroySelf();
    void Start() override;
};

}  // namespace game::combat
