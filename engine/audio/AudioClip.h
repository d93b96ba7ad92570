#pragma once
#include <filesystem>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/Reflection.h"

namespace engine::audio {

// A decoded sound: interleaved float samples in -1..1. Shared by every source that
// plays it; immutable once made.
class AudioClip {
public:
    AudioClip(std::string name, std::vector<float> samples, int channels, int rate);

    // Reads a sound file (WAV, FLAC, OGG... through libsndfile). Null when the file cannot
    // be read or has more than two channels; `error` then says why.
    static std::shared_ptr<AudioClip> Load(const std::filesystem::path& file, std::string* error = nullptr);

    const std::string& name() const { return name_; }
    // Interleaved: frame i, channel c is samples()[i * channels() + c].
    const std::vector<float>& samples() const { return samples_; }
    int channels() const { return channels_; }
    int rate() const { return rate_; }  // frames per second
    int frames() const { return static_cast<int>(samples_.size()) / channels_; }
    float length() const { return static_cast<float>(frames()) / static_cast<float>(rate_); }  // seconds

private:
    std::string name_;
    std::vector<float> samples_;
    int channels_;
    int rate_;
};

// Where "sound:NAME" is read from: <assets>/sounds/NAME.wav (see core::DefaultAssetsDir).
std::filesystem::path SoundPath(std::string_view name);

}  // namespace engine::audio

template <>
struct engine::core::AssetTraits<engine::audio::AudioClip> {
    static constexpr const char* kind = "sound";
};
