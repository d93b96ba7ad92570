#pragma once
#include <array>
#include <cstdint>
#include <optional>
#include <stdexcept>
#include <string>
#include <utility>
#include <vector>

#include "engine/core/Subsystem.h"

namespace app {

// A bad command line: the message names the argument and what is wrong with it.
// The game prints it and exits with 2.
struct ArgumentError : std::invalid_argument {
    using std::invalid_argument::invalid_argument;
};

// The command line of the game. See the README for each flag.
struct Options {
    bool headless = false;
    std::string scene;  // name or index; empty: build-list index 0
    std::optional<long> frames;
    std::optional<float> dt;
    std::uint64_t seed = 1;
    std::string dataDir;
    std::string contentDir;  // empty: found beside the executable (see the README)
    std::string inputFile;
    std::string recordFile;  // --record: where the run's input is written as a script
    std::string trace;
    std::string screenshot;
    long atFrame = -1;
    bool touch = false;
    bool gles = false;
    float dpi = 0;  // 0: the display's
    std::optional<std::array<float, 4>> safeArea;  // left, top, right, bottom pixels
    bool adsFail = false;  // the local advert services fail every load
    std::optional<bool> fullscreen;  // unset: as the settings store remembers it
    std::optional<int> width, height;
    // --app-events: a phone's lifecycle events, each sent before its frame.
    std::vector<std::pair<long, engine::core::AppLifecycle>> appEvents;
    bool help = false;
};

// Throws ArgumentError.
Options ParseOptions(const std::vector<std::string>& args);
const char* UsageText();

}  // namespace app
