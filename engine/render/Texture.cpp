/*
 * Generates the built-in textures in code and serves them by name, both directly and as the loader
 * for "texture" assets. The set is built once, on the first lookup, and later lookups hand out the
 * same objects. A change to a built-in's wrap or filter mode therefore shows for every holder.
 */
#include "engine/render/Texture.h"

#include <algorithm>
#include <atomic>
#include <cmath>
#include <map>

#include "engine/core/World.h"

namespace engine::render {

namespace {

std::uint32_t Rgba(float r, float g, float b, float a = 1) {
    // Adding 0.5 rounds to nearest: 0.45 gives 114.75 + 0.5, cut to 115.
    auto byte = [](float v) { return static_cast<std::uint32_t>(std::clamp(v, 0.0f, 1.0f) * 255.0f + 0.5f); };
    return byte(r) | byte(g) << 8 | byte(b) << 16 | byte(a) << 24;
}

std::shared_ptr<Texture> Generate(std::string name, int size, auto&& pixel) {
    std::vector<std::uint32_t> px(static_cast<size_t>(size * size));
    for (int y = 0; y < size; ++y)
        for (int x = 0; x < size; ++x) px[static_cast<size_t>(y * size + x)] = pixel(x, y);
    return std::make_shared<Texture>(std::move(name), size, size, std::move(px));
}

std::map<std::string, std::shared_ptr<Texture>, std::less<>> MakeBuiltins() {
    std::map<std::string, std::shared_ptr<Texture>, std::less<>> m;
    m["white"] = std::make_shared<Texture>("white", 1, 1, std::vector<std::uint32_t>{Rgba(1, 1, 1)});
    m["grid"] = Generate("grid", 64, [](int x, int y) {
        // Two dark pixels on each border meet the neighbouring tile's two, giving lines four
        // pixels wide when tiled.
        const bool line = x < 2 || y < 2 || x >= 62 || y >= 62;
        const bool minor = x == 31 || x == 32 || y == 31 || y == 32;
        const float v = line ? 0.45f : (minor ? 0.62f : 0.82f);
        return Rgba(v, v, v);
    });
    m["checker"] = Generate("checker", 64, [](int x, int y) {
        // True in the two diagonal quarters where just one coordinate is below 32.
        const bool dark = (x < 32) != (y < 32);
        const float v = dark ? 0.55f : 0.95f;
        return Rgba(v, v, v);
    });
    auto circle = Generate("circle", 64, [](int x, int y) {
        const float dx = (static_cast<float>(x) + 0.5f) / 32.0f - 1, dy = (static_cast<float>(y) + 0.5f) / 32.0f - 1;
        const float d = std::sqrt(dx * dx + dy * dy);
        // Opaque up to 0.65 of the radius, then fading to 0 at the rim; the smoothstep below
        // softens both ends of the fade.
        const float a = std::clamp((1.0f - d) / 0.35f, 0.0f, 1.0f);
        return Rgba(1, 1, 1, a * a * (3 - 2 * a));
    });
    // Clamping keeps filtering at the border from blending in the opposite edge.
    circle->wrapMode = TextureWrapMode::Clamp;
    circle->filterMode = FilterMode::Bilinear;
    m["circle"] = circle;
    return m;
}

}  // namespace

Texture::Texture(std::string n, int w, int h, std::vector<std::uint32_t> rgba)
    : name(std::move(n)), width_(w), height_(h), pixels_(std::move(rgba)) {
    // Atomic, so textures made on different threads still get distinct ids; the first is 1.
    static std::atomic<std::uint64_t> next{1};
    id_ = next++;
    // Makes the buffer match the size: missing pixels become opaque white, surplus ones are cut
    // off.
    pixels_.resize(static_cast<size_t>(w * h), 0xffffffffu);
}

std::shared_ptr<Texture> Texture::Builtin(std::string_view name) {
    static const auto builtins = MakeBuiltins();
    auto it = builtins.find(name);
    return it == builtins.end() ? nullptr : it->second;
}

namespace {
const bool kTextureKind = [] {
    core::RegisterAssetKind("texture", [](core::World&, const std::string& name) -> std::shared_ptr<void> {
        return Texture::Builtin(name);
    });
    return true;
}();
}  // namespace

}  // namespace engine::render
