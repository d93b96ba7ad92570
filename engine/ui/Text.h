#pragma once
#include <string>

#include "engine/ui/Graphic.h"
#include "engine/ui/TextLayout.h"

namespace engine::ui {

class Font;

// A text label in DejaVu Sans. fontSize is the em in canvas units. Lines wrap at
// spaces to the rect's width unless `wrap` is off; '\n' breaks a line. Labels are not
// raycast targets unless asked to be.
class Text final : public Graphic {
public:
    std::string text;
    int fontSize = 14;
    TextAnchor alignment = TextAnchor::UpperLeft;
    bool wrap = true;
    float lineSpacing = 1;

    Text();
    // The label laid out in its rect (canvas units); empty outside a RectTransform.
    TextLayout Layout(const Font& font) const;
};

}  // namespace engine::ui
