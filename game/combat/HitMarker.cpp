/*
 * Show sets the opacity to full, Update lowers it each frame, and Apply copies it to the marker's
 * graphics.
 */
#include "game/combat/HitMarker.h"

#include <algorithm>

#include "engine/core/FieldCodecs.h"
#include "engine/core/Time.h"
#include "engine/core/World.h"
#include "engine/ui/Graphic.h"

namespace game::combat {

void HitMarker::Show(engine::core::World& world) {
    // A marker that belongs to another world is left alone.
    if (!Instance || &Instance->world() != &world) return;
    Instance->alpha_ = 1;
    Instance->Apply();
}

void HitMarker::Awake() {
    Instance = this;
    Apply();
}

void HitMarker::OnDestroy() {
    if (Instance == this) Instance = nullptr;
}

void HitMarker::Update() {
    if (alpha_ <= 0) return;
    // The floor on fadeTime avoids a division by zero. At 0.25 s, a frame of 0.05 s takes off 0.2.
    alpha_ = std::max(0.0f, alpha_ - time().unscaledDeltaTime / std::max(fadeTime, 0.001f));
    Apply();
}

void HitMarker::Apply() {
    if (!marker) return;
    for (auto* graphic : marker->GetComponentsInChildren<engine::ui::Graphic>(true)) graphic->color.a = alpha_;
}

KINETIC_TYPE(HitMarker, engine::core::Behaviour) {
    t.field("marker", &HitMarker::marker);
    t.field("fadeTime", &HitMarker::fadeTime);
    t.readonly<float>("alpha", &HitMarker::alpha);
}

}  // namespace game::combat
