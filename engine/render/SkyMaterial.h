#pragma once
#include <memory>
#include <string>
#include <string_view>

#include "common/Color.h"
#include "engine/core/Reflection.h"

namespace engine::render {

// A gradient sky ("sky:day", "sky:night"): colour above, at and below the horizon, a
// disc where the sun light comes from, and the ambient light it gives the scene (a
// hemisphere: lit from the top colour above, the ground colour below). Each reference
// resolves to its own copy.
struct SkyMaterial {
    std::string name;
    common::Color topColor{0.22f, 0.45f, 0.85f, 1};
    common::Color horizonColor{0.72f, 0.82f, 0.94f, 1};
    common::Color groundColor{0.36f, 0.34f, 0.31f, 1};
    float exponent = 1.5f;     // how fast the top colour takes over above the horizon
    float sunSize = 0.04f;     // angular radius of the disc, radians; 0 hides it
    float ambientIntensity = 0.45f;

    // A new copy of "day" or "night"; null when unknown.
    static std::shared_ptr<SkyMaterial> Builtin(std::string_view name);
};

}  // namespace engine::render

template <>
struct engine::core::AssetTraits<engine::render::SkyMaterial> {
    static constexpr const char* kind = "sky";
};
