/*
 * Switches a canvas between camera and overlay drawing as this component is enabled and disabled,
 * with `Guns` shown for the same span; either reference may be unset.
 */
#include "game/menus/OnEnableDisable.h"

#include "engine/core/FieldCodecs.h"
#include "engine/core/GameObject.h"

namespace game::menus {

void OnEnableDisable::OnEnable() {
    if (canvas) {
        canvas->renderMode = engine::ui::RenderMode::ScreenSpaceCamera;
        canvas->worldCamera = SelectionCamera;
    }
    if (Guns) Guns->SetActive(true);
}

void OnEnableDisable::OnDisable() {
    // `worldCamera` is left as it is, and OnEnable assigns it again.
    if (canvas) canvas->renderMode = engine::ui::RenderMode::ScreenSpaceOverlay;
    if (Guns) Guns->SetActive(false);
}

KINETIC_TYPE(OnEnableDisable, engine::core::Behaviour) {
    t.field("Guns", &OnEnableDisable::Guns);
    t.field("canvas", &OnEnableDisable::canvas);
    t.field("SelectionCamera", &OnEnableDisable::SelectionCamera);
}

}  // namespace game::menus
