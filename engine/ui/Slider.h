#pragma once
#include <functional>
#include <vector>

#include "common/Vec2.h"
#include "engine/core/Component.h"
#include "engine/core/Object.h"
#include "engine/ui/UiBinding.h"

namespace engine::ui {

class RectTransform;

enum class SliderDirection { LeftToRight, RightToLeft, BottomToTop, TopToBottom };

// A value between minValue and maxValue (whole numbers when wholeNumbers is on), set
// by dragging a pointer along it. Each change of the value calls every onValueChanged
// binding (a float operation receives the new value), then the listeners added in code.
// The value drives two optional child rects: fillRect stretches from the start to the
// value and handleRect sits at the value (both through their anchors). The drag area is
// the handle's parent rect, else the fill's parent rect, else the slider's own rect.
class Slider final : public core::Component {
public:
    float minValue = 0;
    float maxValue = 1;
    bool wholeNumbers = false;
    SliderDirection direction = SliderDirection::LeftToRight;
    core::Ref<RectTransform> fillRect;
    core::Ref<RectTransform> handleRect;
    std::vector<UiValueBinding> onValueChanged;

    // Clamped to the range (and rounded with wholeNumbers) when read.
    float value() const { return Constrain(value_); }
    // Notifies when value() changes.
    void SetValue(float v);
    void SetValueWithoutNotify(float v);
    float normalizedValue() const;
    void SetNormalizedValue(float t);
    bool interactable() const { return interactable_; }
    void SetInteractable(bool on) { interactable_ = on; }

    // Moves the value to a point (canvas units) of the drag area (the UI calls this).
    void DragTo(common::Vec2 canvasPoint);
    void AddListener(std::function<void(float)> fn) { listeners_.push_back(std::move(fn)); }

    void OnEnable() override { UpdateVisuals(); }

private:
    float Constrain(float v) const;
    void UpdateVisuals();
    void Notify();

    float value_ = 0;
    bool interactable_ = true;
    std::vector<std::function<void(float)>> listeners_;
};

}  // namespace engine::ui
