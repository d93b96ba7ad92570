/*
 * Runs a touch-layout editing session on the input system's TouchControls, which holds the live
 * layout, the selection and the editing flag; the editor keeps no copy of them. Start turns
 * editing on and makes the editor's canvas modal, the button ops change the live layout at once,
 * and Update rewrites the caption from it. Done writes the layout to the settings store, from
 * where ApplyStored reads it back. Done and OnDestroy both end the session through Leave.
 */
#include "game/settings/TouchLayoutEditor.h"

#include <cmath>
#include <string>

#include "engine/core/World.h"
#include "engine/input/Input.h"
#include "engine/storage/SettingsStore.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Text.h"
#include "engine/ui/UiSystem.h"
#include "game/core/GameFloor.h"
#include "game/settings/StoredKeys.h"
#include "engine/core/FieldCodecs.h"

namespace game::settings {

using engine::input::TouchControls;
using engine::input::TouchLayout;

namespace {
TouchControls* ControlsOf(engine::core::World& world) {
    auto* in = world.Get<engine::input::Input>();
    return in ? &in->touchControls() : nullptr;
}
void Click(engine::core::World& world) {
    if (auto* sounds = game::core::GameFloor::Of(world).soundManager.get()) sounds->playButtonClickSound();
}
}  // namespace

void TouchLayoutEditor::ApplyStored(engine::core::World& world) {
    TouchControls* tc = ControlsOf(world);
    auto* store = world.Get<engine::storage::SettingsStore>();
    if (!tc || !store) return;
    const std::string text = store->GetString(keys::TouchLayout);
    // Empty text stands for the standard layout and is no error, so it is not logged.
    if (text.empty()) return tc->ResetLayout();
    std::string why;
    if (const auto layout = TouchLayout::FromText(text, why)) return tc->SetLayout(*layout);
    // Said once: the damaged value goes, so the next scene finds the standard layout.
    world.log().Line("touch layout: the stored layout is unreadable (" + why + "); using the standard one");
    store->SetString(keys::TouchLayout, "");
    tc->ResetLayout();
}

void TouchLayoutEditor::Start() {
    if (TouchControls* tc = ControlsOf(world())) {
        tc->SetEditing(true);
        // Starts with nothing chosen, so the caption shows its prompt and the size and opacity
        // buttons change nothing until a control is selected.
        tc->Select(std::nullopt);
    }
    // Only the editor's own buttons show and answer: the screens behind it would
    // otherwise take the fingers meant for the controls.
    if (auto* ui = world().Get<engine::ui::UiSystem>()) ui->SetModalCanvas(GetComponent<engine::ui::Canvas>());
}

void TouchLayoutEditor::OnDestroy() { Leave(); }

// Done calls this and so does OnDestroy, so it can run twice for one editor and has to stay
// harmless when repeated. The modal canvas is cleared only while it is still this editor's, which
// leaves one set by another screen in place.
void TouchLayoutEditor::Leave() {
    if (TouchControls* tc = ControlsOf(world())) tc->SetEditing(false);
    if (auto* ui = world().Get<engine::ui::UiSystem>(); ui && ui->modalCanvas() == GetComponent<engine::ui::Canvas>())
        ui->SetModalCanvas(nullptr);
}

void TouchLayoutEditor::Update() {
    engine::ui::Text* text = caption.get();
    const TouchControls* tc = ControlsOf(world());
    if (!text || !tc) return;
    const auto chosen = tc->selected();
    if (!chosen) {
        text->text = "Touch a control to move it";
        return;
    }
    const auto& p = tc->layout()[*chosen];
    // Rounds to the nearest percent because repeated float steps can land just under a whole one:
    // 0.6999 shows as 70, where a plain cast would give 69.
    const int size = static_cast<int>(std::lround(p.size * 100)), opacity = static_cast<int>(std::lround(p.opacity * 100));
    text->text = std::string(engine::input::TouchControlName(*chosen)) + ": size " + std::to_string(size) +
                 "%, opacity " + std::to_string(opacity) + "%";
}

void TouchLayoutEditor::Resize(float step) {
    Click(world());
    TouchControls* tc = ControlsOf(world());
    if (!tc || !tc->selected()) return;
    tc->SetSize(*tc->selected(), tc->layout()[*tc->selected()].size + step);
}

// Works as Resize does, on the opacity: a step of -0.2 takes 1.0 to 0.8.
void TouchLayoutEditor::Fade(float step) {
    Click(world());
    TouchControls* tc = ControlsOf(world());
    if (!tc || !tc->selected()) return;
    tc->SetOpacity(*tc->selected(), tc->layout()[*tc->selected()].opacity + step);
}

void TouchLayoutEditor::Bigger() { Resize(kSizeStep); }
void TouchLayoutEditor::Smaller() { Resize(-kSizeStep); }
void TouchLayoutEditor::MoreOpaque() { Fade(kOpacityStep); }
void TouchLayoutEditor::LessOpaque() { Fade(-kOpacityStep); }

// Replaces the whole live layout, so it needs no chosen control.
void TouchLayoutEditor::LeftHanded() {
    Click(world());
    if (TouchControls* tc = ControlsOf(world())) tc->SetLayout(tc->layout().Mirrored());
}

// Changes the live layout only; the stored text stays as it was until Done runs.
void TouchLayoutEditor::Reset() {
    Click(world());
    if (TouchControls* tc = ControlsOf(world())) tc->ResetLayout();
}

// The order matters: Leave lifts the modal canvas before returnTo shows, so that screen can answer
// again, and the editor's own object goes last.
void TouchLayoutEditor::Done() {
    Click(world());
    TouchControls* tc = ControlsOf(world());
    // A layout that was not customised is stored as empty text, which ApplyStored turns back into
    // the standard one.
    if (auto* store = world().Get<engine::storage::SettingsStore>(); store && tc)
        store->SetString(keys::TouchLayout, tc->customised() ? tc->layout().ToText() : "");
    Leave();
    if (returnTo) returnTo->SetActive(true);
    world().Destroy(gameObject());
}

KINETIC_TYPE(TouchLayoutEditor, engine::core::Behaviour) {
    t.field("returnTo", &TouchLayoutEditor::returnTo);
    t.field("caption", &TouchLayoutEditor::caption);
    t.op("Bigger", &TouchLayoutEditor::Bigger);
    t.op("Smaller", &TouchLayoutEditor::Smaller);
    t.op("MoreOpaque", &TouchLayoutEditor::MoreOpaque);
    t.op("LessOpaque", &TouchLayoutEditor::LessOpaque);
    t.op("LeftHanded", &TouchLayoutEditor::LeftHanded);
    t.op("Reset", &TouchLayoutEditor::Reset);
    t.op("Done", &TouchLayoutEditor::Done);
}

}  // namespace game::settings
