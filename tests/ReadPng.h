#pragma once
// A screenshot the renderer wrote, read back as RGB bytes (empty when it cannot be read),
// in the form PictureDifference compares. Carries its own static copy of the PNG reader:
// a test that includes this does not include stb_image.h itself.
#include <filesystem>
#include <vector>

#define STBI_ONLY_PNG
#define STB_IMAGE_STATIC
#define STB_IMAGE_IMPLEMENTATION
#include <stb_image.h>

namespace testutil {

inline std::vector<unsigned char> ReadPngRgb(const std::filesystem::path& file) {
    int width = 0, height = 0, n = 0;
    unsigned char* px = stbi_load(file.string().c_str(), &width, &height, &n, 3);
    std::vector<unsigned char> out;
    if (px) out.assign(px, px + static_cast<size_t>(width) * static_cast<size_t>(height) * 3);
    stbi_image_free(px);
    return out;
}

}  // namespace testutil
