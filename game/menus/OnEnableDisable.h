#pragma once
#include "engine/core/Behaviour.h"
#include "engine/core/Object.h"
#include "engine/ui/Canvas.h"

namespace game::menus {

// While the character view is open, the interface canvas draws through the selection
// camera and the `Guns` object shows; closing the view returns the canvas to overlay.
class OnEnableDisable : public engine::core::Behaviour {
public:
    engine::core::Ref<engine::core::GameObject> Guns;
    engine::core::Ref<engine::ui::Canvas> canvas;
    engine::core::Ref<engine::core::Component> SelectionCamera;

    void OnEnable() override;
    void OnDisable() override;
};

}  // namespace game::menus
