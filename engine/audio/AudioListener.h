#pragma once
#include "engine/core/Component.h"

namespace engine::audio {

// The ears of the world, usually on the main camera: positional sounds are heard from
// its pose, and the AudioLowPassFilter / AudioDistortionFilter on its object act on
// every source that does not bypass listener effects. The last one enabled is used.
// The master volume lives on the world's AudioSystem (SetListenerVolume).
class AudioListener final : public core::Component {
public:
    void OnEnable() override;
    void OnDisable() override;
};

}  // namespace engine::audio
