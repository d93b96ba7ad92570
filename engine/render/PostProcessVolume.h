#pragma once
#include "engine/core/Component.h"

namespace engine::render {

// Post-processing for the whole screen while an enabled volume sits on an active
// object (switching the object off switches post-processing off). Motion blur smears
// the picture along the camera's motion since the previous frame; the shutter angle
// (0..360) is the share of that motion the smear covers: 360 the whole frame's motion,
// 2 almost none.
class PostProcessVolume : public core::Component {
public:
    bool motionBlur = false;
    float shutterAngle = 270.0f;
    int sampleCount = 10;  // taps along the smear, 2..32

    void OnEnable() override;
    void OnDisable() override;
};

}  // namespace engine::render
