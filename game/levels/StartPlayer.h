#pragma once
#include "engine/core/Behaviour.h"

namespace game::levels {

// A packing object: when created it releases its children into the scene where they
// stand (last child first) and removes itself.
class StartPlayer : public engine::core::Behaviour {
public:
    void Awake() override;
};

}  // namespace game::levels
