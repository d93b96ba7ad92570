/*
 * Turns a UTF-8 string into positioned glyph quads. Build() decodes the bytes to code points,
 * breaks them into lines, then walks each line with a pen that moves by advance and kerning. The
 * lines are views into the decoded string, so that string must outlive them. Width() has to add up
 * the same terms as the pen, or centred and right-aligned lines would miss their place.
 */
#include "engine/ui/TextLayout.h"

#include <algorithm>

#include "engine/ui/Font.h"

namespace engine::ui {

namespace {

std::u32string DecodeUtf8(std::string_view s) {
    std::u32string out;
    for (size_t i = 0; i < s.size();) {
        const auto b = static_cast<unsigned char>(s[i]);
        // The lead byte's high bits tell how many bytes follow; -1 marks a byte that cannot lead,
        // such as a stray continuation byte.
        const int extra = b < 0x80 ? 0 : (b >> 5) == 6 ? 1 : (b >> 4) == 14 ? 2 : (b >> 3) == 30 ? 3 : -1;
        // A bad lead byte, or a sequence cut off by the end of the string, becomes a '?' and
        // decoding resumes at the very next byte.
        if (extra < 0 || i + static_cast<size_t>(extra) >= s.size() + (extra == 0 ? 1 : 0)) {
            out.push_back(U'?');
            ++i;
            continue;
        }
        // The mask keeps the payload bits of the lead byte: C3 A9 gives 3, then 3 << 6 | 0x29 =
        // 0xE9.
        char32_t c = extra == 0 ? b : b & (0x3f >> extra);
        for (int k = 1; k <= extra; ++k) c = (c << 6) | (static_cast<unsigned char>(s[i + k]) & 0x3f);
        out.push_back(c);
        i += extra + 1;
    }
    return out;
}

float Width(const Font& font, std::u32string_view line, float size) {
    float w = 0;
    for (size_t i = 0; i < line.size(); ++i) {
        w += font.Get(line[i]).advance * size;
        if (i + 1 < line.size()) w += font.Kerning(line[i], line[i + 1]) * size;
    }
    return w;
}

// Spaces at the end of a wrapped line would otherwise count towards its width and shift it when
// centred or right-aligned.
std::u32string_view TrimEnd(std::u32string_view s) {
    while (!s.empty() && s.back() == U' ') s.remove_suffix(1);
    return s;
}

// Greedy word wrap: a line breaks before the word that would cross `width`; a word
// wider than the whole line stays on its own line.
std::vector<std::u32string_view> BreakLines(const Font& font, std::u32string_view text, float size, float width, bool wrap) {
    std::vector<std::u32string_view> lines;
    size_t start = 0;
    // The test is <= so that an empty text gives one empty line and a final '\n' adds another.
    while (start <= text.size()) {
        size_t end = text.find(U'\n', start);
        if (end == std::u32string_view::npos) end = text.size();
        std::u32string_view para = text.substr(start, end - start);
        if (!wrap || width <= 0) {
            lines.push_back(para);
        } else {
            size_t lineStart = 0, lastBreak = std::u32string_view::npos;
            // Runs one past the end so that the last word is measured too.
            for (size_t i = 0; i <= para.size(); ++i) {
                if (i < para.size() && para[i] != U' ') continue;
                // [lineStart, i) ends at a word boundary.
                if (Width(font, TrimEnd(para.substr(lineStart, i - lineStart)), size) > width &&
                    lastBreak != std::u32string_view::npos) {
                    // At width 7 with characters 1 wide, "aaa bbb ccc" measures 11 at its end, so
                    // it breaks at the previous boundary into "aaa bbb" and "ccc".
                    lines.push_back(TrimEnd(para.substr(lineStart, lastBreak - lineStart)));
                    lineStart = lastBreak + 1;
                }
                lastBreak = i;
            }
            lines.push_back(TrimEnd(para.substr(lineStart)));
        }
        start = end + 1;
    }
    return lines;
}

}  // namespace

TextLayout TextLayout::Build(const Font& font, std::string_view utf8, float size, Rect area, TextAnchor alignment,
                             bool wrap, float lineSpacing) {
    TextLayout out;
    const std::u32string text = DecodeUtf8(utf8);
    const auto lines = BreakLines(font, text, size, area.width, wrap);
    out.lineCount = static_cast<int>(lines.size());

    const float lineStep = font.lineHeight() * size * lineSpacing;
    // There is one step fewer than there are lines, so lineSpacing does not change the height of a
    // single line.
    const float blockHeight = (font.ascent() - font.descent()) * size + lineStep * (out.lineCount - 1);
    const int a = static_cast<int>(alignment);
    // MiddleRight is 5, which gives row 5 / 3 = 1 and col 5 % 3 = 2.
    const int row = a / 3, col = a % 3;  // row 0 upper, 1 middle, 2 lower; col 0 left, 1 centre, 2 right
    // This is the block's upper edge, from which lines go down. In the middle row, a height of 100
    // and a block of 40 put it at 70 and the lower edge at 30.
    const float top = row == 0 ? area.y + area.height
                      : row == 1 ? area.y + (area.height + blockHeight) * 0.5f
                                 : area.y + blockHeight;

    // Starts inside out, so the lines' own extents replace both ends.
    float minX = area.x + area.width, maxX = area.x;
    for (int li = 0; li < out.lineCount; ++li) {
        const std::u32string_view line = lines[li];
        const float w = Width(font, line, size);
        float x = col == 0 ? area.x : col == 1 ? area.x + (area.width - w) * 0.5f : area.x + area.width - w;
        minX = std::min(minX, x);
        maxX = std::max(maxX, x + w);
        const float baseline = top - font.ascent() * size - lineStep * li;
        for (size_t i = 0; i < line.size(); ++i) {
            const Font::Glyph& g = font.Get(line[i]);
            if (g.visible)
                out.quads.push_back({{x + g.box.x * size, baseline + g.box.y * size, g.box.width * size, g.box.height * size},
                                     g.u0, g.v0, g.u1, g.v1});
            // The pen moves for invisible glyphs too, which leaves their gap in the line.
            x += g.advance * size;
            if (i + 1 < line.size()) x += font.Kerning(line[i], line[i + 1]) * size;
        }
    }
    if (maxX < minX) minX = maxX = area.x;
    out.bounds = {minX, top - blockHeight, maxX - minX, blockHeight};
    return out;
}

}  // namespace engine::ui
