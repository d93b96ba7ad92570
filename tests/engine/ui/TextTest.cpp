/*
 * Checks text layout and the font behind it against the default font file. The layout tests build
 * a TextLayout from a string, size, rect and anchor, then compare its bounds, line count and quads
 * with values worked out from the rect. The font tests look at the atlas texels directly and
 * compare the default font with one loaded from a TrueType file. Most tests share a single font
 * through a lazy loader, so they must treat it as read-only.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "engine/ui/Font.h"
#include "engine/ui/Text.h"
#include "engine/ui/TextLayout.h"
#include "tests/TempDir.h"

using engine::ui::Font;
using engine::ui::Rect;
using engine::ui::TextAnchor;
using engine::ui::TextLayout;

namespace {
// Loads the font on the first call and keeps it in a function-local static, so later calls return
// the same object and the load error is reported once.
const Font& TheFont() {
    static const auto font = [] {
        std::string error;
        auto f = Font::Load(Font::DefaultPath(), error);
        EXPECT_TRUE(f) << error;
        return f;
    }();
    return *font;
}
}  // namespace

TEST(UiText, AlignmentPlacesTheLinesInTheRect) {
    const Rect area{100, 50, 400, 200};
    // The nine anchors run row by row from the top left, so a / 3 is the row and a % 3 the column:
    // anchor 5 gives row 1 and column 2, the middle of the right edge.
    for (int a = 0; a < 9; ++a) {
        SCOPED_TRACE("anchor " + std::to_string(a));
        const auto layout = TextLayout::Build(TheFont(), "Level 12", 24, area, static_cast<TextAnchor>(a), true);
        const Rect b = layout.bounds;
        EXPECT_EQ(layout.lineCount, 1);
        EXPECT_EQ(layout.quads.size(), 7u);  // the space draws nothing
        EXPECT_GT(b.width, 60);
        const int row = a / 3, col = a % 3;
        const float expectX[] = {area.x, area.x + (area.width - b.width) / 2, area.x + area.width - b.width};
        // The y axis points up here: the top row expects the box to end at area.y + area.height =
        // 250, and the bottom row expects it to start at 50.
        const float expectY[] = {area.y + area.height - b.height, area.y + (area.height - b.height) / 2, area.y};
        EXPECT_NEAR(b.x, expectX[col], 1e-3f);
        EXPECT_NEAR(b.y, expectY[row], 1e-3f);
        // Every glyph stays inside the line box (give or take the distance-field border).
        for (const auto& q : layout.quads) {
            EXPECT_GE(q.rect.x, b.x - 6);
            EXPECT_LE(q.rect.x + q.rect.width, b.x + b.width + 6);
        }
    }
}

TEST(UiText, LongTextWrapsAtSpacesAndNewlinesBreak) {
    const Rect area{0, 0, 120, 400};
    const char* text = "one two three four five six";
    const auto wrapped = TextLayout::Build(TheFont(), text, 20, area, TextAnchor::UpperLeft, true);
    const auto single = TextLayout::Build(TheFont(), text, 20, area, TextAnchor::UpperLeft, false);
    EXPECT_GT(wrapped.lineCount, 2);
    EXPECT_LE(wrapped.bounds.width, area.width);
    EXPECT_EQ(single.lineCount, 1);
    // The unwrapped text has to be wider than the rect, otherwise the width check on the wrapped
    // one would prove nothing.
    EXPECT_GT(single.bounds.width, area.width);
    // Equal quad counts show that wrapping moves glyphs to other lines without losing or adding
    // one.
    EXPECT_EQ(wrapped.quads.size(), single.quads.size());
    // The empty line between the two newlines counts as well: a, b, nothing, c makes four.
    EXPECT_EQ(TextLayout::Build(TheFont(), "a\nb\n\nc", 20, area, TextAnchor::UpperLeft, true).lineCount, 4);
    // A word wider than the rect keeps its own line rather than vanishing.
    EXPECT_EQ(TextLayout::Build(TheFont(), "extraordinarily long", 20, {0, 0, 30, 100}, TextAnchor::UpperLeft, true)
                  .lineCount,
              2);
}

TEST(UiText, MissingCharactersDrawAsQuestionMarks) {
    // These four bytes are the UTF-8 form of one character outside the font, so a single quad also
    // shows that they are decoded together and not byte by byte.
    const auto unknown = TextLayout::Build(TheFont(), "\xF0\x9F\x98\x80", 20, {0, 0, 100, 100}, TextAnchor::UpperLeft, false);
    const auto question = TextLayout::Build(TheFont(), "?", 20, {0, 0, 100, 100}, TextAnchor::UpperLeft, false);
    ASSERT_EQ(unknown.quads.size(), 1u);
    // u0 is the glyph's left edge in the atlas, so equal values mean that both quads draw from the
    // same place.
    EXPECT_EQ(unknown.quads[0].u0, question.quads[0].u0);
    // Latin-1 is covered.
    const auto e = TextLayout::Build(TheFont(), "\xC3\xA9", 20, {0, 0, 100, 100}, TextAnchor::UpperLeft, false);
    ASSERT_EQ(e.quads.size(), 1u);
    EXPECT_NE(e.quads[0].u0, question.quads[0].u0);
}

TEST(UiText, TheAtlasHoldsADistanceFieldForEveryGlyph) {
    const auto& atlas = TheFont().atlas();
    ASSERT_GT(atlas.width, 0);
    ASSERT_EQ(atlas.texels.size(), static_cast<size_t>(atlas.width) * atlas.height);
    // The middle of an 'I' stem is inside the outline; a glyph cell's corner is outside.
    const auto& g = TheFont().Get(U'I');
    // Texture coordinates run from 0 to 1 across the atlas, so multiplying by its size gives texel
    // positions; the average of both edges is the middle of the cell.
    const int x = static_cast<int>((g.u0 + g.u1) / 2 * atlas.width), y = static_cast<int>((g.v0 + g.v1) / 2 * atlas.height);
    // 128 is the level that separates inside from outside: higher values lie within the outline,
    // lower ones beyond it.
    EXPECT_GT(atlas.texels[static_cast<size_t>(y) * atlas.width + x], 128);
    const int cx = static_cast<int>(g.u0 * atlas.width), cy = static_cast<int>(g.v0 * atlas.height);
    EXPECT_LT(atlas.texels[static_cast<size_t>(cy) * atlas.width + cx], 128);
}

TEST(UiText, TheBakedFontIsTheTrueTypeFontReadyMade) {
    std::string error;
    const auto ttf = Font::Load(KINETIC_TEST_TTF, error);
    ASSERT_TRUE(ttf) << error;
    const auto baked = Font::Load(Font::DefaultPath(), error);
    ASSERT_TRUE(baked) << error;
    EXPECT_FLOAT_EQ(baked->ascent(), ttf->ascent());
    EXPECT_FLOAT_EQ(baked->lineHeight(), ttf->lineHeight());
    // The set mixes kerned letters, characters beyond ASCII, a space and an uncovered character,
    // so the fallback glyph is compared too.
    for (char32_t c : std::u32string(U"AVWaTo?é€ ") + U'\u4e00') {  // the last one is not covered: '?'
        const Font::Glyph &b = baked->Get(c), &t = ttf->Get(c);
        EXPECT_FLOAT_EQ(b.advance, t.advance) << static_cast<int>(c);
        EXPECT_FLOAT_EQ(b.box.width, t.box.width) << static_cast<int>(c);
        EXPECT_FLOAT_EQ(b.u1, t.u1) << static_cast<int>(c);
        EXPECT_EQ(b.visible, t.visible) << static_cast<int>(c);
    }
    for (auto [a, b] : {std::pair{U'A', U'V'}, {U'T', U'o'}, {U'W', U'a'}, {U'x', U'x'}})
        EXPECT_FLOAT_EQ(baked->Kerning(a, b), ttf->Kerning(a, b)) << static_cast<int>(a) << " " << static_cast<int>(b);
    // Without this, two fonts that both lack kerning would pass the comparison above.
    EXPECT_NE(baked->Kerning(U'A', U'V'), 0.0f);
    EXPECT_EQ(baked->atlas().width, ttf->atlas().width);
    EXPECT_EQ(baked->atlas().texels, ttf->atlas().texels);

    // A cut-off file is refused, not read past its end.
    const testutil::TempDir dir("kinetic-cut-font");
    const auto cut = dir.path() / "cut.font";
    std::filesystem::copy_file(Font::DefaultPath(), cut);
    // Shortening a copy leaves the start of the file intact, so the loader has to notice that the
    // rest is gone.
    std::filesystem::resize_file(cut, 4000);
    EXPECT_FALSE(Font::Load(cut, error));
    EXPECT_NE(error.find("damaged"), std::string::npos) << error;
}
