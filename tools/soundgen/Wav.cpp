/*
 * Builds the whole WAV in memory, a 44-byte header and then the samples as 16-bit integers, and
 * writes it to disk in one call.
 */
#include "tools/soundgen/Wav.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <fstream>
#include <vector>

namespace tools::soundgen {
namespace {

// Emits the lowest byte first, giving the little-endian order WAV needs on any host: 44100
// (0xAC44) in 2 bytes becomes 0x44, 0xAC.
void Put(std::vector<char>& out, std::uint32_t v, int bytes) {
    for (int i = 0; i < bytes; ++i) out.push_back(static_cast<char>((v >> (8 * i)) & 0xff));
}

}  // namespace

bool WriteWav(const std::filesystem::path& path, const Sound& sound) {
    const auto channels = static_cast<std::uint32_t>(sound.channels);
    const auto dataBytes = static_cast<std::uint32_t>(sound.samples.size() * 2);
    std::vector<char> out;
    out.reserve(44 + dataBytes);
    auto tag = [&](const char* t) { out.insert(out.end(), t, t + 4); };
    tag("RIFF");
    // The RIFF size leaves out the tag and this field itself, 8 of the 44 header bytes.
    Put(out, 36 + dataBytes, 4);
    tag("WAVE");
    tag("fmt ");
    Put(out, 16, 4);
    Put(out, 1, 2);  // PCM
    Put(out, channels, 2);
    Put(out, kSampleRate, 4);
    Put(out, kSampleRate * channels * 2, 4);
    Put(out, channels * 2, 2);
    Put(out, 16, 2);
    tag("data");
    Put(out, dataBytes, 4);
    for (float v : sound.samples) {
        // Clamping first keeps louder mixes from wrapping in the 16-bit cast: 1.5 gives 32767, 0.5
        // gives 16384.
        const long q = std::lround(std::clamp(v, -1.0f, 1.0f) * 32767.0f);
        Put(out, static_cast<std::uint32_t>(static_cast<std::uint16_t>(static_cast<std::int16_t>(q))), 2);
    }
    std::ofstream f(path, std::ios::binary | std::ios::trunc);
    f.write(out.data(), static_cast<std::streamsize>(out.size()));
    return static_cast<bool>(f);
}

}  // namespace tools::soundgen
