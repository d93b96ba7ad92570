// project.json: any text ends in settings within their ranges or a ContentError; a
// world runs a few frames on settings that were accepted.
#include <cstddef>
#include <cstdint>
#include <string>

#include "engine/core/ProjectSettings.h"
#include "engine/core/World.h"

using namespace engine::core;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    try {
        ProjectSettings p = ProjectSettings::Parse(std::string(reinterpret_cast<const char*>(data), size), "project.json");
        World world({.contentDir = {}, .headless = true}, std::move(p));
        world.log().SetEcho(false);
        for (int i = 0; i < 3; ++i) world.Step(0.1f);
    } catch (const ContentError&) {
    }
    return 0;
}
