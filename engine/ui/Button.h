#pragma once
#include <functional>
#include <vector>

#include "common/Color.h"
#include "engine/core/Component.h"
#include "engine/core/Object.h"
#include "engine/ui/UiBinding.h"

namespace engine::ui {

class Graphic;

// A pressable rect: a pointer that goes down and comes back up on it clicks it, which
// calls every onClick binding in order (then the listeners added in code). A button
// that is not interactable (or disabled) still takes the pointer but does nothing.
// The target graphic (by default the first Image/Text on the object) is tinted with
// the state colour.
class Button final : public core::Component {
public:
    core::Ref<Graphic> targetGraphic;
    common::Color normalColor = common::Color::white();
    common::Color pressedColor{0.784f, 0.784f, 0.784f, 1};
    common::Color disabledColor{0.784f, 0.784f, 0.784f, 0.502f};
    std::vector<UiBinding> onClick;
    // The canvas's way back: Cancel (Escape, gamepad Start, Android back) clicks it
    // while no pointer is needed (see UiSystem's keyboard and gamepad navigation).
    bool isBack = false;

    bool interactable() const { return interactable_; }
    void SetInteractable(bool on);
    bool pressed() const { return pressed_; }
    // Called by the UI as a pointer goes down on / leaves the button.
    void SetPressed(bool on);
    // Runs the bindings and listeners (the UI calls it for a completed press).
    void Click();
    void AddListener(std::function<void()> fn) { listeners_.push_back(std::move(fn)); }
    Graphic* graphic() const;

    void OnEnable() override { RefreshTint(); }
    void OnDisable() override;

private:
    void RefreshTint();

    bool interactable_ = true;
    bool pressed_ = false;
    std::vector<std::function<void()>> listeners_;
};

}  // namespace engine::ui
