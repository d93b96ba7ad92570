#pragma once
#include "engine/core/Component.h"

namespace engine::audio {

// On the listener's object: muffles every source that does not bypass listener
// effects. Read by the AudioSystem each frame.
class AudioLowPassFilter final : public core::Component {
public:
    float cutoffFrequency = 5000;  // Hz, 10..22000
    float lowpassResonanceQ = 1;   // 1: a little peak at the cutoff; 0.707: none
};

}  // namespace engine::audio
