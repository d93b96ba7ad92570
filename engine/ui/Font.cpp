#include "engine/ui/Font.h"

#include <algorithm>
#include <fstream>
#include <iterator>
#include <map>

// Private copy of the library so no other module's copy can clash at link time.
#define STBTT_STATIC
#define STB_TRUETYPE_IMPLEMENTATION
#include <stb_truetype.h>

#ifndef KINETIC_FONT_PATH
#define KINETIC_FONT_PATH "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf"
#endif

namespace engine::ui {

namespace {
std::vector<char32_t> Charset() {
    std::vector<char32_t> cs;
    for (char32_t c = 32; c < 127; ++c) cs.push_back(c);
    for (char32_t c = 160; c < 256; ++c) cs.push_back(c);
    for (char32_t c : {U'\u2022', U'\u2026', U'\u20ac', U'\u2190', U'\u2191', U'\u2192', U'\u2193'}) cs.push_back(c);
    return cs;
}
}  // namespace

struct Font::Impl {
    std::vector<unsigned char> ttf;
    stbtt_fontinfo info{};
    float unitScale = 0;  // font units -> em 1
    std::map<char32_t, Glyph> glyphs;
    // Where each glyph's cell sits in the atlas, in texels.
    struct Cell {
        int x, y, x0, y0, x1, y1;
    };
    std::map<char32_t, Cell> cells;
    int atlasW = 1024, atlasH = 0;
    mutable Atlas atlas;
    mutable bool baked = false;
};

Font::Font() : impl_(std::make_unique<Impl>()) {}
Font::~Font() = default;

std::filesystem::path Font::DefaultPath() { return KINETIC_FONT_PATH; }

std::unique_ptr<Font> Font::Load(const std::filesystem::path& file, std::string& error) {
    std::ifstream in(file, std::ios::binary);
    if (!in) {
        error = "cannot read the font " + file.string();
        return nullptr;
    }
    std::unique_ptr<Font> font(new Font());
    Impl& d = *font->impl_;
    d.ttf.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    if (d.ttf.empty() || !stbtt_InitFont(&d.info, d.ttf.data(), stbtt_GetFontOffsetForIndex(d.ttf.data(), 0))) {
        error = "not a TrueType font: " + file.string();
        return nullptr;
    }
    d.unitScale = stbtt_ScaleForMappingEmToPixels(&d.info, 1.0f);
    int ascent = 0, descent = 0, gap = 0;
    stbtt_GetFontVMetrics(&d.info, &ascent, &descent, &gap);
    font->ascent_ = ascent * d.unitScale;
    font->descent_ = descent * d.unitScale;
    font->lineGap_ = gap * d.unitScale;

    // Shelf-pack the glyph cells (the same boxes stbtt's distance field produces).
    const float bakeScale = stbtt_ScaleForMappingEmToPixels(&d.info, static_cast<float>(kBakeEm));
    int penX = 0, penY = 0, rowH = 0;
    for (char32_t c : Charset()) {
        const int index = stbtt_FindGlyphIndex(&d.info, static_cast<int>(c));
        if (index == 0 && c != U' ') continue;
        int adv = 0, lsb = 0;
        stbtt_GetGlyphHMetrics(&d.info, index, &adv, &lsb);
        Glyph g;
        g.advance = adv * d.unitScale;
        int x0, y0, x1, y1;
        stbtt_GetGlyphBitmapBox(&d.info, index, bakeScale, bakeScale, &x0, &y0, &x1, &y1);
        if (x0 != x1 && y0 != y1) {
            x0 -= kSpread, y0 -= kSpread, x1 += kSpread, y1 += kSpread;
            const int w = x1 - x0, h = y1 - y0;
            if (penX + w > d.atlasW) penX = 0, penY += rowH + 1, rowH = 0;
            d.cells[c] = {penX, penY, x0, y0, x1, y1};
            const float e = static_cast<float>(kBakeEm);
            // Glyph boxes are y up; stbtt's are y down from the baseline.
            g.box = {x0 / e, -y1 / e, w / e, h / e};
            g.visible = true;
            penX += w + 1;
            rowH = std::max(rowH, h);
        }
        d.glyphs[c] = g;
    }
    int height = 1;
    while (height < penY + rowH) height *= 2;
    d.atlasH = height;
    for (auto& [c, cell] : d.cells) {
        Glyph& g = d.glyphs[c];
        g.u0 = static_cast<float>(cell.x) / d.atlasW;
        g.v0 = static_cast<float>(cell.y) / d.atlasH;
        g.u1 = static_cast<float>(cell.x + cell.x1 - cell.x0) / d.atlasW;
        g.v1 = static_cast<float>(cell.y + cell.y1 - cell.y0) / d.atlasH;
    }
    if (!d.glyphs.count(U'?')) {
        error = "the font has no '?' glyph: " + file.string();
        return nullptr;
    }
    return font;
}

const Font::Glyph& Font::Get(char32_t c) const {
    auto it = impl_->glyphs.find(c);
    return it != impl_->glyphs.end() ? it->second : impl_->glyphs.at(U'?');
}

float Font::Kerning(char32_t a, char32_t b) const {
    return stbtt_GetCodepointKernAdvance(&impl_->info, static_cast<int>(a), static_cast<int>(b)) * impl_->unitScale;
}

const Font::Atlas& Font::atlas() const {
    Impl& d = *impl_;
    if (d.baked) return d.atlas;
    d.baked = true;
    d.atlas.width = d.atlasW;
    d.atlas.height = d.atlasH;
    d.atlas.texels.assign(static_cast<size_t>(d.atlasW) * d.atlasH, 0);
    const float bakeScale = stbtt_ScaleForMappingEmToPixels(&d.info, static_cast<float>(kBakeEm));
    constexpr unsigned char kOnEdge = 128;
    constexpr float kDistScale = 128.0f / kSpread;
    for (auto& [c, cell] : d.cells) {
        int w = 0, h = 0, xoff = 0, yoff = 0;
        unsigned char* sdf = stbtt_GetCodepointSDF(&d.info, bakeScale, static_cast<int>(c), kSpread, kOnEdge, kDistScale,
                                                   &w, &h, &xoff, &yoff);
        if (!sdf) continue;
        for (int y = 0; y < h && cell.y + y < d.atlasH; ++y)
            std::copy_n(sdf + static_cast<size_t>(y) * w, std::min(w, d.atlasW - cell.x),
                        &d.atlas.texels[static_cast<size_t>(cell.y + y) * d.atlasW + cell.x]);
        stbtt_FreeSDF(sdf, nullptr);
    }
    return d.atlas;
}

}  // namespace engine::ui
