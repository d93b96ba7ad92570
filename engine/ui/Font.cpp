/*
 * Loads a font from either a TrueType file or the baked form that Save writes, and serves glyph
 * metrics, kerning and a distance-field atlas. For TrueType, Load measures the glyphs and packs
 * their cells, while atlas() rasterises into those cells on first call; a baked file brings
 * everything with it. Save and the baked branch of Load must agree field by field. Every
 * successful Load guarantees a '?' glyph, which Get relies on.
 */
#include "engine/ui/Font.h"

#include <algorithm>
#include <cstring>
#include <fstream>
#include <iterator>
#include <map>

#include "engine/core/DataPaths.h"

// Private copy of the library so no other module's copy can clash at link time.
#define STBTT_STATIC
#define STB_TRUETYPE_IMPLEMENTATION
#include <stb_truetype.h>

namespace engine::ui {

namespace {
// Skips the control codes 127 to 159. The first range includes '?', the glyph that Load insists
// on.
std::vector<char32_t> Charset() {
    std::vector<char32_t> cs;
    for (char32_t c = 32; c < 127; ++c) cs.push_back(c);
    for (char32_t c = 160; c < 256; ++c) cs.push_back(c);
    for (char32_t c : {U'\u2022', U'\u2026', U'\u20ac', U'\u2190', U'\u2191', U'\u2192', U'\u2193'}) cs.push_back(c);
    return cs;
}
}  // namespace

struct Font::Impl {
    // stb_truetype's font info points into these bytes, so they must stay unchanged as long as
    // info is used. Empty for a baked font, which is how Kerning tells the two apart.
    std::vector<unsigned char> ttf;
    stbtt_fontinfo info{};
    float unitScale = 0;  // font units -> em 1
    std::map<char32_t, Glyph> glyphs;
    // Where each glyph's cell sits in the atlas, in texels.
    struct Cell {
        // x, y is the cell's top-left texel in the atlas; the rest is the glyph's box in bake
        // pixels, y down from the baseline, spread included.
        int x, y, x0, y0, x1, y1;
    };
    std::map<char32_t, Cell> cells;
    int atlasW = 1024, atlasH = 0;
    // Mutable because the const atlas() fills it on first use.
    mutable Atlas atlas;
    // True once atlas holds its texels, whether read from a file or rasterised, so it does not
    // tell which kind of font was loaded.
    mutable bool baked = false;
    // A baked font's kerning (a TrueType font asks its tables): (a << 32 | b) -> advance.
    std::map<std::uint64_t, float> kerning;
};

namespace {

constexpr char kMagic[8] = {'K', 'F', 'O', 'N', 'T', '0', '0', '1'};

std::uint64_t PairKey(char32_t a, char32_t b) { return (static_cast<std::uint64_t>(a) << 32) | b; }

// The baked file is a flat list of little-endian values in the order Save writes them.
class Reader {
public:
    explicit Reader(const std::vector<unsigned char>& bytes) : bytes_(bytes) {}
    template <class T>
    T Get() {
        T v{};
        Take(&v, sizeof(T));
        return v;
    }
    bool Take(void* out, size_t n) {
        // A read past the end copies nothing, and the failure sticks, so Load can read many values
        // and check ok() afterwards. Get then yields zero.
        if (at_ + n > bytes_.size()) return !(failed_ = true);
        std::memcpy(out, bytes_.data() + at_, n);
        at_ += n;
        return true;
    }
    bool ok() const { return !failed_; }
    bool atEnd() const { return at_ == bytes_.size(); }

private:
    const std::vector<unsigned char>& bytes_;
    size_t at_ = 0;
    bool failed_ = false;
};

template <class T>
void Put(std::ofstream& out, T v) {
    out.write(reinterpret_cast<const char*>(&v), sizeof(T));
}

}  // namespace

Font::Font() : impl_(std::make_unique<Impl>()) {}
Font::~Font() = default;

std::filesystem::path Font::DefaultPath() { return core::DefaultAssetsDir() / "fonts" / "ui.font"; }

std::unique_ptr<Font> Font::Load(const std::filesystem::path& file, std::string& error) {
    std::ifstream in(file, std::ios::binary);
    if (!in) {
        error = "cannot read the font " + file.string();
        return nullptr;
    }
    std::unique_ptr<Font> font(new Font());
    Impl& d = *font->impl_;
    d.ttf.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    if (d.ttf.size() >= sizeof(kMagic) && std::memcmp(d.ttf.data(), kMagic, sizeof(kMagic)) == 0) {
        const std::vector<unsigned char> bytes = std::move(d.ttf);
        // Leaves ttf definitely empty after the move, so that Kerning uses the stored pairs.
        d.ttf.clear();
        Reader r(bytes);
        r.Get<std::uint64_t>();  // the magic
        font->ascent_ = r.Get<float>();
        font->descent_ = r.Get<float>();
        font->lineGap_ = r.Get<float>();
        const auto glyphs = r.Get<std::uint32_t>();
        // Checking ok() ends the loop at the end of the data even if a damaged count claims
        // billions of glyphs.
        for (std::uint32_t i = 0; i < glyphs && r.ok(); ++i) {
            const auto c = static_cast<char32_t>(r.Get<std::uint32_t>());
            Glyph g;
            g.advance = r.Get<float>();
            // Braced initialisers are evaluated left to right, so the values arrive in the order
            // Save wrote them: x, y, width, height.
            g.box = {r.Get<float>(), r.Get<float>(), r.Get<float>(), r.Get<float>()};
            g.u0 = r.Get<float>(), g.v0 = r.Get<float>(), g.u1 = r.Get<float>(), g.v1 = r.Get<float>();
            g.visible = r.Get<std::uint8_t>() != 0;
            d.glyphs[c] = g;
        }
        const auto pairs = r.Get<std::uint32_t>();
        for (std::uint32_t i = 0; i < pairs && r.ok(); ++i) {
            const std::uint64_t key = r.Get<std::uint64_t>();
            d.kerning[key] = r.Get<float>();
        }
        d.atlas.width = r.Get<std::int32_t>();
        d.atlas.height = r.Get<std::int32_t>();
        // Negative sizes count as zero, and the cap of 2^26 texels (8192 x 8192) below keeps a
        // damaged header from demanding a huge allocation.
        const size_t texels = static_cast<size_t>(std::max(0, d.atlas.width)) * static_cast<size_t>(std::max(0, d.atlas.height));
        if (r.ok() && texels <= (size_t{1} << 26)) {
            d.atlas.texels.resize(texels);
            r.Take(d.atlas.texels.data(), texels);
        }
        // Leftover bytes count as damage too.
        if (!r.ok() || !r.atEnd() || !d.glyphs.count(U'?')) {
            error = "a damaged baked font: " + file.string();
            return nullptr;
        }
        d.baked = true;
        return font;
    }
    if (d.ttf.empty() || !stbtt_InitFont(&d.info, d.ttf.data(), stbtt_GetFontOffsetForIndex(d.ttf.data(), 0))) {
        error = "not a TrueType font: " + file.string();
        return nullptr;
    }
    // With 2048 font units per em this is 1/2048, so an advance of 1024 becomes 0.5 em.
    d.unitScale = stbtt_ScaleForMappingEmToPixels(&d.info, 1.0f);
    int ascent = 0, descent = 0, gap = 0;
    stbtt_GetFontVMetrics(&d.info, &ascent, &descent, &gap);
    font->ascent_ = ascent * d.unitScale;
    font->descent_ = descent * d.unitScale;
    font->lineGap_ = gap * d.unitScale;

    // Shelf-pack the glyph cells (the same boxes stbtt's distance field produces).
    const float bakeScale = stbtt_ScaleForMappingEmToPixels(&d.info, static_cast<float>(kBakeEm));
    // Cells fill a shelf from left to right; rowH tracks its tallest cell, which decides where the
    // next shelf starts.
    int penX = 0, penY = 0, rowH = 0;
    for (char32_t c : Charset()) {
        const int index = stbtt_FindGlyphIndex(&d.info, static_cast<int>(c));
        // Index 0 means the font lacks the character; leaving it out lets Get fall back to '?'.
        // Space is kept regardless, as text needs its advance.
        if (index == 0 && c != U' ') continue;
        int adv = 0, lsb = 0;
        stbtt_GetGlyphHMetrics(&d.info, index, &adv, &lsb);
        Glyph g;
        g.advance = adv * d.unitScale;
        int x0, y0, x1, y1;
        stbtt_GetGlyphBitmapBox(&d.info, index, bakeScale, bakeScale, &x0, &y0, &x1, &y1);
        if (x0 != x1 && y0 != y1) {
            // The margin gives the distance field room to fade outside the outline: a 20 x 30 box
            // becomes a 32 x 42 cell.
            x0 -= kSpread, y0 -= kSpread, x1 += kSpread, y1 += kSpread;
            const int w = x1 - x0, h = y1 - y0;
            // At penX 1000 a 32-wide cell would end at 1032, past 1024, so it opens a new shelf.
            // The extra texel keeps neighbouring cells apart.
            if (penX + w > d.atlasW) penX = 0, penY += rowH + 1, rowH = 0;
            d.cells[c] = {penX, penY, x0, y0, x1, y1};
            // With y0 = -42 and y1 = 6 the box starts at -6/48 = -0.125 em and is 48/48 = 1 em
            // high.
            const float e = static_cast<float>(kBakeEm);
            // Glyph boxes are y up; stbtt's are y down from the baseline.
            g.box = {x0 / e, -y1 / e, w / e, h / e};
            g.visible = true;
            penX += w + 1;
            rowH = std::max(rowH, h);
        }
        d.glyphs[c] = g;
    }
    // Rounds up to a power of two: 300 used rows give 512. Texture coordinates have to wait for
    // this, since v is divided by the final height.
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
    // at() finds '?' because Load rejects fonts without it.
    return it != impl_->glyphs.end() ? it->second : impl_->glyphs.at(U'?');
}

float Font::Kerning(char32_t a, char32_t b) const {
    if (impl_->ttf.empty()) {
        auto it = impl_->kerning.find(PairKey(a, b));
        return it == impl_->kerning.end() ? 0.0f : it->second;
    }
    return stbtt_GetCodepointKernAdvance(&impl_->info, static_cast<int>(a), static_cast<int>(b)) * impl_->unitScale;
}

bool Font::Save(const std::filesystem::path& file, std::string& error) const {
    // For a TrueType font this may rasterise the atlas, since the baked file has to contain the
    // texels.
    const Atlas& a = atlas();
    std::ofstream out(file, std::ios::binary | std::ios::trunc);
    if (!out) {
        error = "cannot write " + file.string();
        return false;
    }
    out.write(kMagic, sizeof(kMagic));
    Put(out, ascent_);
    Put(out, descent_);
    Put(out, lineGap_);
    Put(out, static_cast<std::uint32_t>(impl_->glyphs.size()));
    for (const auto& [c, g] : impl_->glyphs) {
        Put(out, static_cast<std::uint32_t>(c));
        for (float f : {g.advance, g.box.x, g.box.y, g.box.width, g.box.height, g.u0, g.v0, g.u1, g.v1}) Put(out, f);
        Put(out, static_cast<std::uint8_t>(g.visible ? 1 : 0));
    }
    // Collected first because the count precedes the pairs in the file. Zero kerning is left out,
    // as Kerning returns 0 for a pair it does not find. With all 198 characters present this tries
    // 39,204 ordered pairs.
    std::vector<std::pair<std::uint64_t, float>> pairs;
    for (const auto& [ca, ga] : impl_->glyphs)
        for (const auto& [cb, gb] : impl_->glyphs)
            if (const float k = Kerning(ca, cb); k != 0) pairs.emplace_back(PairKey(ca, cb), k);
    Put(out, static_cast<std::uint32_t>(pairs.size()));
    for (const auto& [key, k] : pairs) {
        Put(out, key);
        Put(out, k);
    }
    Put(out, static_cast<std::int32_t>(a.width));
    Put(out, static_cast<std::int32_t>(a.height));
    out.write(reinterpret_cast<const char*>(a.texels.data()), static_cast<std::streamsize>(a.texels.size()));
    // Buffered writes may fail only when flushed, so this check also catches a disk that fills up
    // late.
    if (!out.flush()) {
        error = "cannot write " + file.string();
        return false;
    }
    return true;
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
    // One texel of distance is about 21.3 levels: 3 texels inside the outline reads 192, and 6
    // texels outside reaches 0, just at the cell's margin.
    constexpr float kDistScale = 128.0f / kSpread;
    for (auto& [c, cell] : d.cells) {
        int w = 0, h = 0, xoff = 0, yoff = 0;
        unsigned char* sdf = stbtt_GetCodepointSDF(&d.info, bakeScale, static_cast<int>(c), kSpread, kOnEdge, kDistScale,
                                                   &w, &h, &xoff, &yoff);
        // A glyph without a field leaves its cell at zero, which reads as fully outside.
        if (!sdf) continue;
        // The row and width limits keep the copy within the atlas.
        for (int y = 0; y < h && cell.y + y < d.atlasH; ++y)
            std::copy_n(sdf + static_cast<size_t>(y) * w, std::min(w, d.atlasW - cell.x),
                        &d.atlas.texels[static_cast<size_t>(cell.y + y) * d.atlasW + cell.x]);
        stbtt_FreeSDF(sdf, nullptr);
    }
    return d.atlas;
}

}  // namespace engine::ui
