/*
 * Computes a UI object's rectangle on demand by recursion up the hierarchy: rect() asks
 * parentRect(), which asks the nearest laid-out ancestor for its rect(), until a root canvas ends
 * the chain. Nothing is cached here, so a changed anchor or parent shows in the next call, at the
 * cost of another walk. canvas() supplies the scale for touch sizes and screen pixels.
 */
#include "engine/ui/RectTransform.h"

#include <algorithm>

#include "engine/core/GameObject.h"
#include "engine/core/Reflection.h"
#include "engine/render/ScreenMetrics.h"
#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Slider.h"
#include "engine/core/FieldCodecs.h"

namespace engine::ui {

using common::Vec2;

Canvas* RectTransform::canvas() const {
    for (const core::Transform* t = &transform(); t; t = t->parent())
        if (auto* c = t->gameObject().GetComponent<Canvas>(); c && c->isRootCanvas()) return c;
    return nullptr;
}

Rect RectTransform::parentRect() const {
    for (const core::Transform* t = transform().parent(); t; t = t->parent()) {
        const core::GameObject& go = t->gameObject();
        if (auto* c = go.GetComponent<Canvas>(); c && c->isRootCanvas()) return c->rect();
        if (auto* rt = go.GetComponent<RectTransform>()) return rt->rect();
    }
    // With no laid-out ancestor the parent is an empty rect at the origin, so the anchors add
    // nothing and sizeDelta alone gives the size.
    return {};
}

Rect RectTransform::rect() const {
    if (auto* c = gameObject().GetComponent<Canvas>(); c && c->isRootCanvas()) return c->rect();
    const Rect p = parentRect();
    const Vec2 boxMin{p.x + anchorMin.x * p.width, p.y + anchorMin.y * p.height};
    const Vec2 boxSize{(anchorMax.x - anchorMin.x) * p.width, (anchorMax.y - anchorMin.y) * p.height};
    // Anchors 0 and 1 in a parent 800 wide with sizeDelta -20 give 780. Equal anchors shrink the
    // box to a point, which leaves sizeDelta as the size.
    Vec2 size = boxSize + sizeDelta;
    // Whatever a finger presses is never smaller than a fingertip on this screen; it
    // grows about its pivot, so a control pinned to an edge or a corner stays there.
    if (gameObject().GetComponent<Button>() || gameObject().GetComponent<Slider>()) {
        if (const Canvas* c = canvas()) {
            const float minimum = render::kMinTouchDp * c->unitsPerDp();
            size = {std::max(size.x, minimum), std::max(size.y, minimum)};
        }
    }
    // Taken from the anchor box, not from the grown size: with pivot.x 0 the left edge stays put,
    // with 1 the right edge does.
    const Vec2 pivotPoint{boxMin.x + boxSize.x * pivot.x + anchoredPosition.x,
                          boxMin.y + boxSize.y * pivot.y + anchoredPosition.y};
    return {pivotPoint.x - size.x * pivot.x, pivotPoint.y - size.y * pivot.y, size.x, size.y};
}

Rect RectTransform::screenRect() const {
    const Canvas* c = canvas();
    return rect().Scaled(c ? c->scale() : 1.0f);
}

KINETIC_TYPE(RectTransform, engine::core::Component) {
    t.field("anchorMin", &RectTransform::anchorMin);
    t.field("anchorMax", &RectTransform::anchorMax);
    t.field("pivot", &RectTransform::pivot);
    t.field("anchoredPosition", &RectTransform::anchoredPosition);
    t.field("sizeDelta", &RectTransform::sizeDelta);
}

}  // namespace engine::ui
