#pragma once
#include <string_view>

#include "engine/core/GameObject.h"
#include "engine/core/World.h"

namespace game::world {

// Whether `obj` sits on the project's layer called `name` (false when no layer has it).
inline bool IsOnLayer(const engine::core::GameObject& obj, std::string_view name) {
    const auto layer = obj.world().project().LayerIndex(name);
    return layer && obj.layer() == *layer;
}

}  // namespace game::world
