/*
 * Multiplies a graphic's colour by its tint and registers the fields that are known by name; tint_
 * is not among them.
 */
#include "engine/ui/Graphic.h"

#include "engine/core/GameObject.h"
#include "engine/core/Reflection.h"
#include "engine/ui/RectTransform.h"
#include "engine/core/FieldCodecs.h"

namespace engine::ui {

RectTransform* Graphic::rectTransform() const { return GetComponent<RectTransform>(); }

common::Color Graphic::drawColor() const {
    // Alpha multiplies too: 0.5 under a tint of 0.5 draws at 0.25.
    return {color.r * tint_.r, color.g * tint_.g, color.b * tint_.b, color.a * tint_.a};
}

KINETIC_TYPE(Graphic, engine::core::Component) {
    t.field("color", &Graphic::color);
    t.field("raycastTarget", &Graphic::raycastTarget);
}

}  // namespace engine::ui
