/*
 * Swaps a screen for the layout editor: Open instantiates the template, tells the editor what to
 * bring back, then hides it.
 */
#include "game/settings/TouchLayoutOpener.h"

#include "engine/core/World.h"
#include "game/settings/TouchLayoutEditor.h"
#include "engine/core/FieldCodecs.h"

namespace game::settings {

void TouchLayoutOpener::Open() {
    if (!editor) return;
    engine::core::GameObject* opened = world().Instantiate(editor);
    if (!opened) return;
    if (auto* e = opened->GetComponent<TouchLayoutEditor>()) e->returnTo = hide;
    // Comes after the early returns, so a failed instantiation leaves the current screen showing.
    if (hide) hide->SetActive(false);
}

KINETIC_TYPE(TouchLayoutOpener, engine::core::Behaviour) {
    t.field("editor", &TouchLayoutOpener::editor);
    t.field("hide", &TouchLayoutOpener::hide);
    t.op("Open", &TouchLayoutOpener::Open);
}

}  // namespace game::settings
