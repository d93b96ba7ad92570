// fontbake TTF OUT: bakes the UI font's metrics, kerning and distance-field atlas into
// OUT, so that the game starts without baking the atlas (see engine/ui/Font.h).
#include <cstdio>
#include <filesystem>
#include <string>

#include "engine/ui/Font.h"

int main(int argc, char** argv) {
    if (argc != 3) {
        std::fputs("usage: fontbake FONT.ttf OUT.font\n", stderr);
        return 2;
    }
    std::string error;
    auto font = engine::ui::Font::Load(argv[1], error);
    if (!font) {
        std::fprintf(stderr, "fontbake: %s\n", error.c_str());
        return 1;
    }
    const std::filesystem::path out = argv[2];
    std::error_code ec;
    if (out.has_parent_path()) std::filesystem::create_directories(out.parent_path(), ec);
    if (!font->Save(out, error)) {
        std::fprintf(stderr, "fontbake: %s\n", error.c_str());
        return 1;
    }
    return 0;
}
