#pragma once
#include <optional>

#include "common/Vec2.h"
#include "common/Vec3.h"

namespace engine::input {

// How the gyroscope is held. A game controller is held level in front of the player; a
// phone is read in the orientation its display has. The rates come in the device's own
// axes: x right, y up (towards the top of a phone held upright), z out of the screen,
// each in radians per second, counter-clockwise positive.
enum class GyroFrame { Controller, Portrait, Landscape, LandscapeFlipped };

struct GyroSample {
    common::Vec3 rate;  // radians per second about the device's x, y and z
    GyroFrame frame = GyroFrame::Controller;
};

// Where gyroscope readings come from: the device's sensors in the game, a stand-in in
// tests. `present` tells whether there is a gyroscope at all (the option is hidden
// without one); Read gives the current rate, or nothing while there is none.
class GyroSource {
public:
    virtual ~GyroSource() = default;
    virtual bool present() const = 0;
    virtual std::optional<GyroSample> Read() = 0;
};

// "Mouse X"/"Mouse Y" per radian of turn at gyro sensitivity 1: a unit is a degree of
// look at the player's default sensitivity, so the view turns as much as the device.
inline constexpr float kGyroLookPerRadian = 57.29578f;

// The look delta of turning the device by `rate` x `dt`: turning it to the right looks
// right (+x), tilting its far edge up looks up (+y).
inline common::Vec2 GyroLookDelta(const GyroSample& s, float dt, float sensitivity) {
    // Yaw is the turn about the axis that points up in the player's hands, pitch the
    // turn about the one that points right.
    float yaw = 0, pitch = 0;
    switch (s.frame) {
        case GyroFrame::Controller:
        case GyroFrame::Portrait: yaw = s.rate.y; pitch = s.rate.x; break;
        case GyroFrame::Landscape: yaw = s.rate.x; pitch = -s.rate.y; break;  // the right edge up
        case GyroFrame::LandscapeFlipped: yaw = -s.rate.x; pitch = s.rate.y; break;
    }
    const float k = kGyroLookPerRadian * sensitivity * dt;
    // Counter-clockwise about up is a turn to the left.
    return {-yaw * k, pitch * k};
}

}  // namespace engine::input
