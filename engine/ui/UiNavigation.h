#pragma once
#include <vector>

#include "common/Color.h"
#include "engine/core/Component.h"
#include "engine/core/Object.h"

namespace engine::core {
class World;
}

namespace engine::ui {

class Button;
class Slider;

// Makes the buttons and sliders below its object usable without a pointer while the
// object is active: the arrows, WASD, the d-pad or the left stick move the selection to
// the nearest control in that direction (the first press selects the top-left one),
// Enter, Space or gamepad A press the selected button, and left / right move a selected
// slider by a twentieth of its range. Of several active panels, the one shown last
// leads. A frame in `selectedColor` marks the selected control.
class UiNavigation final : public core::Component {
public:
    common::Color selectedColor{1.0f, 0.85f, 0.35f, 1};

    void OnEnable() override;
    void OnDisable() override;
};

// The selection state of one world's UI, stepped by the UiSystem each frame after the
// input rig has read the devices.
class UiNavigator {
public:
    void Add(UiNavigation& panel);
    void Remove(UiNavigation& panel);
    void Step(core::World& world);
    // The selected control (a Button or a Slider), or null.
    core::Component* selected() const { return selected_.get(); }

private:
    void Select(core::World& world, core::Component* control, const UiNavigation* panel);

    std::vector<core::Ref<UiNavigation>> panels_;  // in the order they were shown
    core::Ref<core::Component> selected_;
    core::Ref<core::GameObject> frame_;  // the mark, a child of the selected control
    float lastX_ = 0, lastY_ = 0;
};

}  // namespace engine::ui
