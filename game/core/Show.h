#pragma once
#include "engine/core/GameObject.h"
#include "engine/core/Object.h"

namespace game::core {

// Shows or hides a panel or object a scene may leave unset.
inline void Show(const engine::core::Ref<engine::core::GameObject>& o, bool on) {
    if (o) o->SetActive(on);
}

}  // namespace game::core
