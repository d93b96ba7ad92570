#pragma once
#include <string_view>
#include <vector>

#include "engine/ui/Rect.h"

namespace engine::ui {

class Font;

enum class TextAnchor {
    UpperLeft, UpperCenter, UpperRight,
    MiddleLeft, MiddleCenter, MiddleRight,
    LowerLeft, LowerCenter, LowerRight
};

// Text placed in a rect: one quad per visible glyph, in the rect's units.
struct TextLayout {
    struct Quad {
        Rect rect;
        float u0, v0, u1, v1;  // font atlas cell (v0 = top edge)
    };
    std::vector<Quad> quads;
    Rect bounds;        // the laid-out lines (advance widths, line heights)
    int lineCount = 0;

    // UTF-8 text at `fontSize` (the em, in the rect's units), wrapped at spaces to the
    // rect's width when `wrap` is on, broken at '\n', aligned in `area` (text that does
    // not fit overflows the rect).
    static TextLayout Build(const Font& font, std::string_view utf8, float fontSize, Rect area, TextAnchor alignment,
                            bool wrap, float lineSpacing = 1);
};

}  // namespace engine::ui
