#pragma once
#include <string>

#include "engine/audio/AudioClip.h"
#include "engine/core/Object.h"
#include "engine/core/Reflection.h"

namespace engine::audio {
class AudioSource;
}

namespace Audio {

// One named entry of the sound registry, set up in the scene:
//   { "name": "Jump", "clip": "sound:Jump1", "volume": 0.6, "pitch": 1, "loop": false, "bypass": false }
struct Sound {
    KINETIC_REFLECTED;

    std::string name;  // what callers play it by; compared exactly
    engine::core::AssetRef<engine::audio::AudioClip> clip;
    float volume = 1;  // 0..1 (the source clamps)
    float pitch = 1;   // playback speed factor
    bool loop = false;
    bool bypass = false;  // the source skips the listener's filters
    // The source the registry made for this entry on its own object; not scene data.
    engine::core::Ref<engine::audio::AudioSource> source;
};

}  // namespace Audio
