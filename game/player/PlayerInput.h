#pragma once
#include "engine/core/Behaviour.h"

namespace game::player {

// An empty input component (scenes may carry it; it does nothing).
class PlayerInput : public engine::core::Behaviour {};

}  // namespace game::player
