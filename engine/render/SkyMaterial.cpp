/*
 * Makes the built-in skies by name and registers that lookup as the loader for "sky" assets, so an
 * unknown name loads as null.
 */
#include "engine/render/SkyMaterial.h"

#include "engine/core/World.h"

namespace engine::render {

std::shared_ptr<SkyMaterial> SkyMaterial::Builtin(std::string_view name) {
    if (name == "day") {
        // Day is the struct's default values, so editing those defaults changes this sky too.
        auto s = std::make_shared<SkyMaterial>();
        s->name = "day";
        return s;
    }
    if (name == "night") {
        auto s = std::make_shared<SkyMaterial>();
        s->name = "night";
        s->topColor = {0.01f, 0.015f, 0.05f, 1};
        s->horizonColor = {0.06f, 0.08f, 0.16f, 1};
        s->groundColor = {0.02f, 0.02f, 0.03f, 1};
        s->exponent = 1.0f;
        s->sunSize = 0.02f;
        s->ambientIntensity = 0.8f;
        return s;
    }
    return nullptr;
}

namespace {
// The constant exists for its initialiser, which registers the kind during static initialisation.
const bool kSkyKind = [] {
    core::RegisterAssetKind("sky", [](core::World&, const std::string& name) -> std::shared_ptr<void> {
        return SkyMaterial::Builtin(name);
    });
    return true;
}();
}  // namespace

}  // namespace engine::render
