#pragma once
#include "common/Mathf.h"

namespace game::player {

// Smooth-damps `value` toward `target` over one frame of `dt` seconds. A frame without
// time (paused) leaves value and velocity alone: smoothing an already settled value over
// zero time would turn its velocity into 0/0 and poison every later step.
inline void Ease(float& value, float target, float& velocity, float smoothTime, float dt) {
    if (dt > 0) value = common::SmoothDamp(value, target, velocity, smoothTime, dt);
}

}  // namespace game::player
