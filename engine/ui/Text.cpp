/*
 * Sets a label's defaults and passes its fields and current rect to TextLayout::Build, which does
 * the placing.
 */
#include "engine/ui/Text.h"

#include "engine/core/Reflection.h"
#include "engine/ui/RectTransform.h"
#include "engine/core/FieldCodecs.h"

// The enum itself must keep its order of three rows of three, because TextLayout::Build derives
// row and column from the numeric values.
KINETIC_ENUM(engine::ui::TextAnchor, {engine::ui::TextAnchor::UpperLeft, "UpperLeft"},
             {engine::ui::TextAnchor::UpperCenter, "UpperCenter"}, {engine::ui::TextAnchor::UpperRight, "UpperRight"},
             {engine::ui::TextAnchor::MiddleLeft, "MiddleLeft"}, {engine::ui::TextAnchor::MiddleCenter, "MiddleCenter"},
             {engine::ui::TextAnchor::MiddleRight, "MiddleRight"}, {engine::ui::TextAnchor::LowerLeft, "LowerLeft"},
             {engine::ui::TextAnchor::LowerCenter, "LowerCenter"}, {engine::ui::TextAnchor::LowerRight, "LowerRight"})

namespace engine::ui {

Text::Text() {
    // The constructor body runs after Graphic's initialisers, which set true and white, so these
    // values win.
    raycastTarget = false;
    color = {0.196f, 0.196f, 0.196f, 1};
}

TextLayout Text::Layout(const Font& font) const {
    const RectTransform* rt = rectTransform();
    // This result has a lineCount of 0, whereas an empty text inside a rect still counts one line.
    if (!rt) return {};
    return TextLayout::Build(font, text, static_cast<float>(fontSize), rt->rect(), alignment, wrap, lineSpacing);
}

KINETIC_TYPE(Text, engine::ui::Graphic) {
    t.field("text", &Text::text);
    t.field("fontSize", &Text::fontSize);
    t.field("alignment", &Text::alignment);
    t.field("wrap", &Text::wrap);
    t.field("lineSpacing", &Text::lineSpacing);
}

}  // namespace engine::ui
