#pragma once
#include <filesystem>

#include "tools/soundgen/Synth.h"

namespace tools::soundgen {

// Writes 16-bit PCM WAV at kSampleRate; false when the file cannot be written.
bool WriteWav(const std::filesystem::path& path, const Sound& sound);

}  // namespace tools::soundgen
