// The input-script parser: any text ends in a script or a ContentError.
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "engine/core/Reflection.h"
#include "engine/input/InputScript.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    try {
        const auto script = engine::input::InputScript::Parse(
            std::string_view(reinterpret_cast<const char*>(data), size), "fuzz.txt");
        for (std::int64_t frame = 0; frame < 64; ++frame) script.At(frame);
    } catch (const engine::core::ContentError&) {
    }
    return 0;
}
