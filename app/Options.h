#pragma once
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace app {

// The command line of the game. See the README for each flag.
struct Options {
    bool headless = false;
    std::string scene;  // name or index; empty: build-list index 0
    std::optional<long> frames;
    std::optional<float> dt;
    std::uint64_t seed = 1;
    std::string dataDir;
    std::string inputFile;
    std::string trace;
    std::string screenshot;
    long atFrame = -1;
    bool touch = false;
    bool help = false;
};

// Throws std::invalid_argument with a message naming the bad argument.
Options ParseOptions(const std::vector<std::string>& args);
const char* UsageText();

}  // namespace app
