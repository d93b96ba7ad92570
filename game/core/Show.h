#pragma once
#include <vector>

#include "common/Color.h"
#include "engine/core/GameObject.h"
#include "engine/core/Object.h"
#include "engine/ui/Text.h"

namespace game::core {

// Shows or hides a panel or object a scene may leave unset.
inline void Show(const engine::core::Ref<engine::core::GameObject>& o, bool on) {
    if (o) o->SetActive(on);
}

// An on/off choice shown as two labels, [0] the on state and [1] the off state: the
// chosen one is lit, the other dimmed (halfway between transparent black and white).
inline void LightChoice(const std::vector<engine::core::Ref<engine::ui::Text>>& pair, bool on) {
    constexpr common::Color kLit{1, 1, 1, 1};
    constexpr common::Color kDim{0.5f, 0.5f, 0.5f, 0.5f};
    if (pair.size() < 2) return;
    if (pair[1]) pair[1]->color = on ? kDim : kLit;
    if (pair[0]) pair[0]->color = on ? kLit : kDim;
}

}  // namespace game::core
