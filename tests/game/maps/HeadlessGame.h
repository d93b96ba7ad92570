#pragma once
// The game as `kinetic --headless` runs it (app/Main.cpp): storage, physics, audio, the
// renderer without a window, input and UI, and a recording URL opener. The settings
// store lives in a private temporary folder. Shared by the map tests and the map bench.

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <memory>
#include <stdexcept>
#include <string>

#include "engine/core/World.h"
#include "tests/ShiftedLines.h"
#include "tests/TempDir.h"
#include "engine/input/InputScript.h"
#include "engine/services/RecordingUrlOpener.h"
#include "engine/setup/EngineSetup.h"

namespace mapstest {

namespace fs = std::filesystem;

// The frame time the map scripts are written for: one physics step per frame.
inline constexpr float kScriptDt = 0.02f;

// An input script file with every frame number moved by `offset`, so that a script
// written for `kinetic --scene MapN` (frame 0 = the map's first frame) can start on a
// later world frame. The file is parsed once as written first, so that its own errors
// keep their line numbers.
inline engine::input::InputScript ShiftedScript(const fs::path& file, std::int64_t offset) {
    engine::input::InputScript::Load(file);
    std::ifstream in(file);
    return engine::input::InputScript::Parse(testutil::ShiftedLines(in, offset), file.string());
}

class HeadlessGame {
public:
    // `seed`: the game's random generator, as `kinetic --seed` sets it. The settings store
    // lives in `dataDir`, or in a private temporary folder.
    explicit HeadlessGame(std::uint64_t seed = 1, const fs::path& dataDir = {}) : dataDir_("kinetic-maps") {
        world = std::make_unique<engine::core::World>(
            engine::core::WorldConfig{.contentDir = engine::core::DefaultContentDir(), .headless = true, .seed = seed});
        world->log().SetEcho(false);
        world->log().SetCapture(true);
        // The same subsystems as the game binary installs.
        engine::setup::EngineOptions options;
        options.dataDir = dataDir.empty() ? dataDir_.path() : dataDir;
        input = &engine::setup::InstallEngine(*world, options).input;
        world->Provide<engine::services::UrlOpener>(&opener);
    }
    ~HeadlessGame() { world.reset(); }  // before its store's folder goes
    HeadlessGame(const HeadlessGame&) = delete;
    HeadlessGame& operator=(const HeadlessGame&) = delete;

    // Plays `file` from the next frame on, as if that frame were the script's frame 0.
    void PlayScriptFromNextFrame(const fs::path& file) {
        input->SetScript(ShiftedScript(file, static_cast<std::int64_t>(world->time().frameCount)));
    }

    std::unique_ptr<engine::core::World> world;
    engine::input::Input* input = nullptr;
    engine::services::RecordingUrlOpener opener;

private:
    testutil::TempDir dataDir_;
};

}  // namespace mapstest
