#include "game/menus/PanelTransition.h"

#include <algorithm>

#include "engine/core/FieldCodecs.h"
#include "engine/core/GameObject.h"
#include "engine/core/World.h"
#include "engine/ui/RectTransform.h"

namespace game::menus {

void PanelTransition::Awake() {
    if (auto* rect = gameObject().GetComponent<engine::ui::RectTransform>()) rest_ = rect->anchoredPosition;
}

void PanelTransition::OnEnable() {
    elapsed_ = 0;
    Apply(0);
}

// A panel hidden halfway in comes back from the start next time, not from where it was.
void PanelTransition::OnDisable() {
    elapsed_ = seconds;
    Apply(1);
}

void PanelTransition::Update() {
    if (settled()) return;
    elapsed_ += world().time().unscaledDeltaTime;
    const float k = seconds > 0 ? std::clamp(elapsed_ / seconds, 0.0f, 1.0f) : 1.0f;
    const float rest = 1 - k;
    Apply(1 - rest * rest * rest);  // ease out: quick at first, gentle as it settles
}

void PanelTransition::Apply(float eased) {
    if (auto* rect = gameObject().GetComponent<engine::ui::RectTransform>())
        rect->anchoredPosition = rest_ + common::Vec2{0, -distance * (1 - eased)};
    if (veil) veil->color.a = veilAlpha * (1 - eased);
}

KINETIC_TYPE(PanelTransition, engine::core::Behaviour) {
    t.field("distance", &PanelTransition::distance);
    t.field("seconds", &PanelTransition::seconds);
    t.field("veil", &PanelTransition::veil);
    t.field("veilAlpha", &PanelTransition::veilAlpha);
}

}  // namespace game::menus
