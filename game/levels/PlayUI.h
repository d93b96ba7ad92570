#pragma once
#include "engine/core/Behaviour.h"

namespace game::levels {

// A play button's target: loads scene number 1 of the build list.
class PlayUI : public engine::core::Behaviour {
public:
    void Play();
};

}  // namespace game::levels
