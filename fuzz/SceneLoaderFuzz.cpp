// The scene and template loader on its own: parse, build every object, resolve the
// references, then drop the objects unwoken. A document with "objects" is a scene,
// any other a template. Bad content must end in a ContentError, nothing else.
#include <cstddef>
#include <cstdint>
#include <nlohmann/json.hpp>
#include <string>

#include "engine/core/DataPaths.h"
#include "engine/core/SceneLoader.h"
#include "engine/core/World.h"

using namespace engine::core;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    static World& world = [] () -> World& {
        static World w({.contentDir = DefaultContentDir(), .headless = true});
        w.log().SetEcho(false);
        return w;
    }();
    const std::string text(reinterpret_cast<const char*>(data), size);
    try {
        const auto doc = ParseJson(text, "fuzz.json");
        const bool scene = doc->is_object() && doc->contains("objects");
        SceneBuilder builder(world, doc, "fuzz.json", !scene);
        builder.BuildAll();
        auto objects = builder.TakeObjects();
    } catch (const ContentError&) {
    }
    return 0;
}
