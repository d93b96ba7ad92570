#pragma once
#include <cmath>

#include "common/Mathf.h"
#include "common/Vec2.h"
#include "common/Vec3.h"

namespace game::player {

// A body's velocity split along the look axes of a yaw-only object: x sideways, y
// forward. The full speed (vertical part included) is distributed by the horizontal
// heading, so a body falling straight down reads as moving forward.
inline common::Vec2 VelocityRelativeToLook(common::Vec3 v, float lookYaw) {
    const float moveAngle = std::atan2(v.x, v.z) * common::Rad2Deg;
    const float u = common::DeltaAngle(lookYaw, moveAngle);
    const float w = 90 - u;
    const float magnitude = v.magnitude();
    return {magnitude * std::cos(w * common::Deg2Rad), magnitude * std::cos(u * common::Deg2Rad)};
}

}  // namespace game::player
