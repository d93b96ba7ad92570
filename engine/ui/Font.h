#pragma once
#include <cstdint>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "engine/ui/Rect.h"

namespace engine::ui {

// A font (DejaVu Sans for the UI) with metrics for text layout and a signed-distance-
// field atlas for drawing at any size. Covers ASCII, Latin-1 and a few symbols; other
// characters draw as '?'.
//
// Two kinds of file load: a TrueType font, whose atlas is made the first time it is
// asked for (about 180 ms on the main thread), and a baked font (Save's output), which
// holds the metrics, the kerning pairs and the atlas ready made. The build bakes the UI
// font into assets/fonts/ui.font (tools/fontbake), so the game never bakes at run time.
class Font {
public:
    // A glyph at font size 1 (one em): y up from the baseline.
    struct Glyph {
        float advance = 0;
        Rect box;                  // the atlas cell's extent around the pen position
        float u0 = 0, v0 = 0, u1 = 0, v1 = 0;  // atlas cell; v0 is the top edge
        bool visible = false;      // false for spaces
    };
    struct Atlas {
        int width = 0, height = 0;
        std::vector<std::uint8_t> texels;  // distance: 128 on the outline, more inside
    };

    // The UI font: the baked assets/fonts/ui.font (see core::DefaultAssetsDir).
    static std::filesystem::path DefaultPath();
    // A TrueType or baked font. Null, with `error` set, when the file cannot be read or
    // is neither.
    static std::unique_ptr<Font> Load(const std::filesystem::path& file, std::string& error);
    // Writes the baked form (metrics, kerning of every pair of covered characters, the
    // atlas). False, with `error` set, when the file cannot be written.
    bool Save(const std::filesystem::path& file, std::string& error) const;
    ~Font();

    // At font size 1 (multiply by the font size in canvas units).
    float ascent() const { return ascent_; }
    float descent() const { return descent_; }  // negative
    float lineHeight() const { return ascent_ - descent_ + lineGap_; }
    const Glyph& Get(char32_t c) const;
    float Kerning(char32_t a, char32_t b) const;

    const Atlas& atlas() const;
    // Pixels of distance field per em in the atlas, and the outline's spread in texels.
    static constexpr int kBakeEm = 48;
    static constexpr int kSpread = 6;

private:
    struct Impl;
    Font();
    std::unique_ptr<Impl> impl_;
    float ascent_ = 0, descent_ = 0, lineGap_ = 0;
};

}  // namespace engine::ui
