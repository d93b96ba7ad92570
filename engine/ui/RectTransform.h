#pragma once
#include "common/Vec2.h"
#include "engine/core/Component.h"
#include "engine/ui/Rect.h"

namespace engine::ui {

class Canvas;

// The layout of a UI object, next to its Transform. Its rect is placed inside the
// parent's rect (the nearest ancestor with a RectTransform, or the canvas):
//   anchor box = parent.min + [anchorMin, anchorMax] x parent.size
//   size       = anchor box size + sizeDelta
//   pivot point = anchor box min + anchor box size x pivot + anchoredPosition
//   rect.min   = pivot point - size x pivot
// All in canvas units (screen pixels / canvas scale), y up, origin at the canvas'
// bottom-left corner. The object carrying the Canvas always covers the whole canvas.
// Rotation and scale of the Transform do not affect UI layout. The rect of a Button or
// a Slider is at least kMinTouchDp (48 dp) on each side, grown about the pivot.
class RectTransform final : public core::Component {
public:
    common::Vec2 anchorMin{0.5f, 0.5f};
    common::Vec2 anchorMax{0.5f, 0.5f};
    common::Vec2 pivot{0.5f, 0.5f};
    common::Vec2 anchoredPosition;
    common::Vec2 sizeDelta{100, 100};

    // Computed from the current values of this object and its parents.
    Rect rect() const;
    // rect() in screen pixels (y up, origin bottom-left of the screen).
    Rect screenRect() const;
    // The root canvas this object lays out in, or null outside any canvas.
    Canvas* canvas() const;
    // The rect the parent gives this object.
    Rect parentRect() const;
};

}  // namespace engine::ui
