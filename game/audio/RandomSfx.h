#pragma once
#include <vector>

#include "engine/audio/AudioSource.h"
#include "engine/core/Behaviour.h"

namespace game::audio {

// On a one-shot sound object: picks one of `sounds` and plays it once, mostly a little
// lower than written (pitch 0.7 .. 1.1). The pick runs over 0 .. count - 2, so with two
// or more clips the last is never chosen. The object's audio source must be disabled
// in the scene; enabling it here starts it.
class RandomSfx : public engine::core::Behaviour {
public:
    std::vector<engine::audio::AudioSource::ClipRef> sounds;

    void Awake() override;
};

}  // namespace game::audio
