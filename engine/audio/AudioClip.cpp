/*
 * Decodes whole sound files into memory through libsndfile and registers the "sound" asset kind.
 * The loader goes through the world's AudioSystem if there is one and otherwise calls
 * AudioClip::Load directly.
 */
#include "engine/audio/AudioClip.h"

#include <sndfile.h>

#include <cstdlib>

#include "engine/audio/AudioSystem.h"
#include "engine/core/World.h"

namespace engine::audio {

AudioClip::AudioClip(std::string name, std::vector<float> samples, int channels, int rate)
    : name_(std::move(name)), samples_(std::move(samples)), channels_(channels), rate_(rate) {}

std::shared_ptr<AudioClip> AudioClip::Load(const std::filesystem::path& file, std::string* error) {
    auto fail = [&](std::string why) -> std::shared_ptr<AudioClip> {
        if (error) *error = std::move(why);
        return nullptr;
    };
    SF_INFO info{};
    // The deleter closes the file on every return path below.
    std::unique_ptr<SNDFILE, int (*)(SNDFILE*)> f(sf_open(file.c_str(), SFM_READ, &info), sf_close);
    // There is no handle to ask after a failed open, so libsndfile is queried with null for its
    // last error.
    if (!f) return fail(sf_strerror(nullptr));
    if (info.channels < 1 || info.channels > 2)
        return fail(std::to_string(info.channels) + " channels (only mono and stereo are played)");
    // One float per channel per frame: 100 stereo frames need 200.
    std::vector<float> samples(static_cast<size_t>(info.frames) * static_cast<size_t>(info.channels));
    // Counts frames, not floats, so the result compares directly with info.frames.
    const sf_count_t got = sf_readf_float(f.get(), samples.data(), info.frames);
    if (got != info.frames) return fail("short read: " + std::string(sf_strerror(f.get())));
    return std::make_shared<AudioClip>(file.stem().string(), std::move(samples), info.channels, info.samplerate);
}

std::filesystem::path SoundPath(std::string_view name) {
    return core::DefaultAssetsDir() / "sounds" / (std::string(name) + ".wav");
}

namespace {

// "sound:NAME" in scene files. A world with an audio system shares one copy per name;
// a world without one (content checks) still resolves, reading the file each time.
const bool kSoundAssets = [] {
    core::RegisterAssetKind("sound", [](core::World& world, const std::string& name) -> std::shared_ptr<void> {
        if (auto* audio = world.Get<AudioSystem>()) return audio->LoadClip(name);
        // No error string is passed, so a failure here shows only as null.
        return AudioClip::Load(SoundPath(name));
    });
    return true;
}();

}  // namespace
}  // namespace engine::audio
