// A scene loaded into the game's headless world (every subsystem, as `kinetic
// --headless` runs it) and played for a few frames.
#include <stdlib.h>

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <memory>
#include <nlohmann/json.hpp>
#include <string>

#include "engine/core/DataPaths.h"
#include "engine/core/SceneLoader.h"
#include "engine/core/World.h"
#include "engine/setup/EngineSetup.h"

using namespace engine::core;

namespace {

// Built on the first call and kept for the life of the process, so an input plays in the same
// world that earlier inputs have already run in.
World& TheWorld() {
    static std::unique_ptr<World> world = [] {
        std::string dir = (std::filesystem::temp_directory_path() / "kinetic-fuzz-XXXXXX").string();
        // mkdtemp overwrites the six trailing X characters in place, which is why the path sits in
        // a mutable string; the engine then keeps its data in that fresh directory.
        if (!mkdtemp(dir.data())) abort();
        auto w = std::make_unique<World>(WorldConfig{.contentDir = DefaultContentDir(), .headless = true});
        w->log().SetEcho(false);
        engine::setup::EngineOptions options;
        options.dataDir = dir;
        engine::setup::InstallEngine(*w, options);
        return w;
    }();
    return *world;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    World& world = TheWorld();
    const std::string text(reinterpret_cast<const char*>(data), size);
    try {
        world.scenes().LoadNowFromJson(*ParseJson(text, "scenes/Fuzz.json"), "Fuzz", "scenes/Fuzz.json");
    } catch (const ContentError&) {
        // Refused content ends the run here, before any frame is stepped.
        return 0;
    }
    // Five steps of 0.02 come to 0.1 seconds of play.
    for (int i = 0; i < 5; ++i) world.Step(0.02f);
    return 0;
}
