/*
 * Turns pointer positions into a value and shows that value through the anchors of two optional
 * rects. A drag runs from DragTo() through SetNormalizedValue() to SetValue(), which stores the
 * number, moves the anchors and calls Notify() only if the constrained value changed. Only the
 * anchors along the slider's axis are written, so the layout across it stays as the scene set it.
 */
#include "engine/ui/Slider.h"

#include <algorithm>
#include <cmath>

#include "engine/core/GameObject.h"
#include "engine/core/World.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/UiBindingCodec.h"

KINETIC_ENUM(engine::ui::SliderDirection, {engine::ui::SliderDirection::LeftToRight, "LeftToRight"},
             {engine::ui::SliderDirection::RightToLeft, "RightToLeft"},
             {engine::ui::SliderDirection::BottomToTop, "BottomToTop"},
             {engine::ui::SliderDirection::TopToBottom, "TopToBottom"})

namespace engine::ui {

using common::Vec2;

namespace {
bool Vertical(SliderDirection d) { return d == SliderDirection::BottomToTop || d == SliderDirection::TopToBottom; }
bool Reversed(SliderDirection d) { return d == SliderDirection::RightToLeft || d == SliderDirection::TopToBottom; }
}  // namespace

float Slider::Constrain(float v) const {
    // std::clamp needs lo <= hi, so a range given backwards, such as 10 to 0, is sorted first.
    const float lo = std::min(minValue, maxValue), hi = std::max(minValue, maxValue);
    v = std::clamp(v, lo, hi);
    // In the default rounding mode halves go to the even neighbour: 2.5 reads as 2, 3.5 as 4.
    return wholeNumbers ? std::nearbyint(v) : v;
}

void Slider::SetValueWithoutNotify(float v) {
    // Kept as given: value() constrains on every read, so the range may change later.
    value_ = v;
    UpdateVisuals();
}

void Slider::SetValue(float v) {
    // Compared after constraining: at 1 in a range of 0 to 1, setting 5 still reads 1 and notifies
    // nobody.
    const float before = value();
    SetValueWithoutNotify(v);
    if (value() != before) Notify();
}

float Slider::normalizedValue() const {
    if (maxValue == minValue) return 0;
    // A backward range works as well: from 10 to 0, the value 2.5 gives -7.5 / -10 = 0.75.
    return std::clamp((value() - minValue) / (maxValue - minValue), 0.0f, 1.0f);
}

void Slider::SetNormalizedValue(float t) { SetValue(minValue + (maxValue - minValue) * std::clamp(t, 0.0f, 1.0f)); }

void Slider::DragTo(Vec2 p) {
    const RectTransform* area = nullptr;
    // The handle comes first; the fill is tried only if the handle yields no area.
    for (const RectTransform* child : {handleRect.get(), fillRect.get()})
        if (!area && child && child->transform().parent())
            area = child->transform().parent()->gameObject().GetComponent<RectTransform>();
    if (!area) area = GetComponent<RectTransform>();
    if (!area) return;
    const Rect r = area->rect();
    const bool vertical = Vertical(direction);
    const float length = vertical ? r.height : r.width;
    if (length <= 0) return;
    float t = vertical ? (p.y - r.y) / length : (p.x - r.x) / length;
    // y runs up, so TopToBottom has to flip: 150 up a 200-high area is 0.75, which becomes 0.25.
    if (Reversed(direction)) t = 1 - t;
    SetNormalizedValue(t);
}

void Slider::UpdateVisuals() {
    const float n = normalizedValue();
    const bool vertical = Vertical(direction), reversed = Reversed(direction);
    auto set = [&](Vec2& v, float along) { (vertical ? v.y : v.x) = along; };
    // At n = 0.25 the fill's anchors span 0 to 0.25, or 0.75 to 1 when reversed.
    if (RectTransform* fill = fillRect.get()) {
        set(fill->anchorMin, reversed ? 1 - n : 0);
        set(fill->anchorMax, reversed ? 1 : n);
    }
    if (RectTransform* handle = handleRect.get()) {
        set(handle->anchorMin, reversed ? 1 - n : n);
        set(handle->anchorMax, reversed ? 1 - n : n);
    }
}

void Slider::Notify() {
    const float v = value();
    // Copies, so a callee can add a listener or edit the bindings without invalidating these
    // loops; what it adds is first called at the next notification.
    const auto bindings = onValueChanged;
    const auto listeners = listeners_;
    for (const auto& b : bindings)
        if (!b.Invoke(v)) world().log().Line("ui: slider \"" + name() + "\" cannot call " + b.type + "." + b.op);
    for (const auto& fn : listeners) fn(v);
}

KINETIC_TYPE(Slider, engine::core::Component) {
    t.field("minValue", &Slider::minValue);
    t.field("maxValue", &Slider::maxValue);
    t.field("wholeNumbers", &Slider::wholeNumbers);
    t.field("direction", &Slider::direction);
    // Set without notifying, so reading a stored value does not fire the bindings.
    t.property<float>("value", &Slider::value, &Slider::SetValueWithoutNotify);
    t.property<bool>("interactable", &Slider::interactable, &Slider::SetInteractable);
    t.field("fillRect", &Slider::fillRect);
    t.field("handleRect", &Slider::handleRect);
    t.field("onValueChanged", &Slider::onValueChanged);
}

}  // namespace engine::ui
