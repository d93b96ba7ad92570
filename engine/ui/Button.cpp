/*
 * Keeps a button's interactable and pressed flags, and turns them into a tint on its graphic and
 * into calls when it is clicked. The state setters and the enable and disable hooks end in
 * RefreshTint, so the colour follows the flags.
 */
#include "engine/ui/Button.h"

#include "engine/core/GameObject.h"
#include "engine/core/World.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/UiBindingCodec.h"

namespace engine::ui {

void Button::SetInteractable(bool on) {
    interactable_ = on;
    // Dropping the press here keeps a later re-enable from showing pressedColor.
    if (!on) pressed_ = false;
    RefreshTint();
}

void Button::SetPressed(bool on) {
    pressed_ = on && interactable_;
    RefreshTint();
}

void Button::OnDisable() {
    pressed_ = false;
    RefreshTint();
}

Graphic* Button::graphic() const { return targetGraphic ? targetGraphic.get() : GetComponent<Graphic>(); }

void Button::RefreshTint() {
    // Disabled outranks pressed, and a button without a graphic simply skips the tint.
    if (Graphic* g = graphic()) g->SetTint(!interactable_ ? disabledColor : pressed_ ? pressedColor : normalColor);
}

void Button::Click() {
    // Copies: a click may load a scene or rebind this very button.
    const auto bindings = onClick;
    const auto listeners = listeners_;
    for (const auto& b : bindings)
        if (!b.Invoke()) world().log().Line("ui: button \"" + name() + "\" cannot call " + b.type + "." + b.op);
    // Listeners run after the bindings, even when a binding failed.
    for (const auto& fn : listeners) fn();
}

KINETIC_TYPE(Button, engine::core::Component) {
    t.property<bool>("interactable", &Button::interactable, &Button::SetInteractable);
    t.field("targetGraphic", &Button::targetGraphic);
    t.field("normalColor", &Button::normalColor);
    t.field("pressedColor", &Button::pressedColor);
    t.field("disabledColor", &Button::disabledColor);
    t.field("onClick", &Button::onClick);
    t.field("isBack", &Button::isBack);
}

}  // namespace engine::ui
