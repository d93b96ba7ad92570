#pragma once
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/Reflection.h"

namespace engine::render {

enum class TextureWrapMode { Repeat, Clamp };
enum class FilterMode { Point, Bilinear, Trilinear };

// An RGBA8 image on the CPU, uploaded by the renderer when first drawn. Built-in
// textures ("texture:NAME") are generated at start-up and shared by every world:
//   white    1 x 1 white
//   grid     64 x 64 light grey tile with darker edge lines (tiles into a grid)
//   checker  64 x 64, two by two grey and white squares
//   circle   64 x 64 white disc with a soft edge and transparent corners (particles)
class Texture {
public:
    Texture(std::string name, int width, int height, std::vector<std::uint32_t> rgba);

    std::string name;
    // Changing these takes effect the next time the texture is drawn.
    TextureWrapMode wrapMode = TextureWrapMode::Repeat;
    FilterMode filterMode = FilterMode::Trilinear;

    int width() const { return width_; }
    int height() const { return height_; }
    // Row-major from the bottom row, 0xAABBGGRR per pixel (bytes R, G, B, A in memory).
    const std::vector<std::uint32_t>& pixels() const { return pixels_; }
    std::uint64_t id() const { return id_; }

    // Null when unknown.
    static std::shared_ptr<Texture> Builtin(std::string_view name);

private:
    int width_, height_;
    std::vector<std::uint32_t> pixels_;
    std::uint64_t id_;
};

}  // namespace engine::render

template <>
struct engine::core::AssetTraits<engine::render::Texture> {
    static constexpr const char* kind = "texture";
};
