#pragma once
#include "engine/core/Behaviour.h"
#include "engine/core/GameObject.h"
#include "engine/core/Object.h"
#include "engine/core/Prefab.h"

namespace game::settings {

// The options screen's "Touch layout" button: opens the editor (the `editor` template)
// in place of `hide`, which comes back when the editor is done.
class TouchLayoutOpener : public engine::core::Behaviour {
public:
    engine::core::Prefab editor;
    engine::core::Ref<engine::core::GameObject> hide;

    void Open();
};

}  // namespace game::settings
