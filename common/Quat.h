#pragma once
#include "common/Vec3.h"

namespace common {

// A rotation. Euler angles are (pitch x, yaw y, roll z) in degrees, applied roll
// first, then pitch, then yaw, about world axes: q = Qy(yaw) * Qx(pitch) * Qz(roll).
struct Quat {
    float x = 0, y = 0, z = 0, w = 1;

    constexpr Quat() = default;
    constexpr Quat(float x_, float y_, float z_, float w_) : x(x_), y(y_), z(z_), w(w_) {}
    static constexpr Quat identity() { return {0, 0, 0, 1}; }

    static Quat fromEuler(float pitch, float yaw, float roll);
    static Quat fromEuler(Vec3 e) { return fromEuler(e.x, e.y, e.z); }
    static Quat angleAxis(float degrees, Vec3 axis);
    // Each component in [-0.0057, 360 - 0.0057) degrees. Within about 0.057 degrees of
    // looking straight up or down the pitch reads 270 or 90, the roll 0, and the whole
    // turn about the vertical goes to yaw.
    Vec3 euler() const;
    Quat inverse() const { return {-x, -y, -z, w}; }
    Quat normalized() const;
};

// Hamilton product: applies b first, then a.
constexpr Quat operator*(Quat a, Quat b) {
    return {a.w * b.x + a.x * b.w + a.y * b.z - a.z * b.y,
            a.w * b.y + a.y * b.w + a.z * b.x - a.x * b.z,
            a.w * b.z + a.z * b.w + a.x * b.y - a.y * b.x,
            a.w * b.w - a.x * b.x - a.y * b.y - a.z * b.z};
}
Vec3 operator*(Quat q, Vec3 v);
constexpr float dot(Quat a, Quat b) { return a.x * b.x + a.y * b.y + a.z * b.z + a.w * b.w; }
// Equal when dot(a, b) > 1 - 1e-6 (q and -q compare unequal).
constexpr bool operator==(Quat a, Quat b) { return dot(a, b) > 1.0f - 1e-6f; }
constexpr bool operator!=(Quat a, Quat b) { return !(a == b); }

// The rotation whose forward (+Z) is `forward` and whose up leans toward `up`.
// Zero forward gives identity; forward parallel to up (or zero up) gives the
// shortest turn from +Z to forward.
Quat LookRotation(Vec3 forward, Vec3 up = Vec3::up());
// The shortest turn that takes direction `from` onto direction `to`.
Quat FromToRotation(Vec3 from, Vec3 to);
// Spherical interpolation along the shorter arc; t clamped to [0, 1]; unit result.
Quat Slerp(Quat a, Quat b, float t);
Quat SlerpUnclamped(Quat a, Quat b, float t);
// Component-wise interpolation along the shorter arc, normalised; t clamped to [0, 1].
Quat Lerp(Quat a, Quat b, float t);
// Angle in degrees between two rotations, 0..180.
float Angle(Quat a, Quat b);
// Turns `from` toward `to` by at most maxDegrees.
Quat RotateTowards(Quat from, Quat to, float maxDegrees);

}  // namespace common
