#pragma once
#include "engine/core/Component.h"

namespace engine::audio {

// On the listener's object: adds grit to every source that does not bypass listener
// effects. Read by the AudioSystem each frame.
class AudioDistortionFilter final : public core::Component {
public:
    float distortionLevel = 0.5f;  // 0 (clean) .. 1
};

}  // namespace engine::audio
