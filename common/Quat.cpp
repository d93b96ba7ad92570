#include "common/Quat.h"

#include <algorithm>
#include <cmath>

#include "common/Mathf.h"

namespace common {

namespace {
// |sin(pitch)| from which euler() reads a pole (within about 0.057 degrees of it).
// Closer in, the yaw and roll terms are both rounding noise; further out, snapping the
// pitch to 90 would cost more than those terms lose. Round trips stay within 0.1 degree.
constexpr float kGimbalThreshold = 0.9999995f;

// Read-back angles lie in [-0.0057, 360 - 0.0057): a hair below zero stays negative
// so that values that are zero up to rounding do not jump to 360.
float MakePositive(float e) {
    constexpr float f = -0.0001f * Rad2Deg;
    if (e < f) return e + 360.0f;
    if (e > 360.0f + f) return e - 360.0f;
    return e;
}

Quat Scaled(Quat q, float s) { return {q.x * s, q.y * s, q.z * s, q.w * s}; }
Quat Sum(Quat a, Quat b) { return {a.x + b.x, a.y + b.y, a.z + b.z, a.w + b.w}; }
// b, or -b when that is the nearer of the two equivalent rotations to a.
Quat NearSide(Quat a, Quat b) { return dot(a, b) < 0 ? Scaled(b, -1.0f) : b; }
}  // namespace

Quat Quat::fromEuler(float pitch, float yaw, float roll) {
    const float hx = pitch * Deg2Rad * 0.5f, hy = yaw * Deg2Rad * 0.5f, hz = roll * Deg2Rad * 0.5f;
    const float sx = std::sin(hx), cx = std::cos(hx);
    const float sy = std::sin(hy), cy = std::cos(hy);
    const float sz = std::sin(hz), cz = std::cos(hz);
    return {cy * sx * cz + sy * cx * sz, sy * cx * cz - cy * sx * sz, cy * cx * sz - sy * sx * cz,
            cy * cx * cz + sy * sx * sz};
}

Quat Quat::angleAxis(float degrees, Vec3 axis) {
    Vec3 n = axis.normalized();
    if (n.sqrMagnitude() == 0) return identity();
    float h = degrees * Deg2Rad * 0.5f, s = std::sin(h);
    return {n.x * s, n.y * s, n.z * s, std::cos(h)};
}

Vec3 Quat::euler() const {
    const float sp = std::clamp(2.0f * (w * x - y * z), -1.0f, 1.0f);
    float pitch, yaw, roll;
    if (std::fabs(sp) >= kGimbalThreshold) {
        // Looking straight up or down, yaw and roll turn about the same axis: keep it
        // all in yaw, read from the part of the matrix that survives at both poles.
        pitch = std::copysign(90.0f, sp);
        yaw = std::atan2(2.0f * (w * y - x * z), 1.0f - 2.0f * (y * y + z * z)) * Rad2Deg;
        roll = 0;
    } else {
        pitch = std::asin(sp) * Rad2Deg;
        yaw = std::atan2(2.0f * (x * z + w * y), 1.0f - 2.0f * (x * x + y * y)) * Rad2Deg;
        roll = std::atan2(2.0f * (x * y + w * z), 1.0f - 2.0f * (x * x + z * z)) * Rad2Deg;
    }
    return {MakePositive(pitch), MakePositive(yaw), MakePositive(roll)};
}

Quat Quat::normalized() const {
    float m = std::sqrt(dot(*this, *this));
    if (m < 1e-6f) return identity();
    return {x / m, y / m, z / m, w / m};
}

Vec3 operator*(Quat q, Vec3 v) {
    const float x2 = q.x * 2, y2 = q.y * 2, z2 = q.z * 2;
    const float xx = q.x * x2, yy = q.y * y2, zz = q.z * z2;
    const float xy = q.x * y2, xz = q.x * z2, yz = q.y * z2;
    const float wx = q.w * x2, wy = q.w * y2, wz = q.w * z2;
    return {(1 - (yy + zz)) * v.x + (xy - wz) * v.y + (xz + wy) * v.z,
            (xy + wz) * v.x + (1 - (xx + zz)) * v.y + (yz - wx) * v.z,
            (xz - wy) * v.x + (yz + wx) * v.y + (1 - (xx + yy)) * v.z};
}

Quat FromToRotation(Vec3 from, Vec3 to) {
    const Vec3 a = from.normalized(), b = to.normalized();
    if (a.sqrMagnitude() == 0 || b.sqrMagnitude() == 0) return Quat::identity();
    const float d = dot(a, b);
    if (d < -1.0f + 1e-6f) {
        // Opposite directions: half a turn about any axis across them; prefer one
        // that keeps a level direction level (+Z turns about up to -Z).
        Vec3 axis = cross(a, Vec3::right());
        if (axis.sqrMagnitude() < 1e-6f) axis = cross(a, Vec3::up());
        return Quat::angleAxis(180.0f, axis);
    }
    // Half-way trick: (a x b, 1 + a.b) is twice the half angle's sine and cosine.
    const Vec3 c = cross(a, b);
    return Quat{c.x, c.y, c.z, 1.0f + d}.normalized();
}

Quat LookRotation(Vec3 forward, Vec3 up) {
    const Vec3 f = forward.normalized();
    if (f.sqrMagnitude() == 0) return Quat::identity();
    const Vec3 r = cross(up, f).normalized();
    if (r.sqrMagnitude() == 0) return FromToRotation(Vec3::forward(), f);
    const Vec3 u = cross(f, r);
    // The rotation matrix has columns (r, u, f).
    const float m00 = r.x, m01 = u.x, m02 = f.x;
    const float m10 = r.y, m11 = u.y, m12 = f.y;
    const float m20 = r.z, m21 = u.z, m22 = f.z;
    const float trace = m00 + m11 + m22;
    Quat q;
    // Divide by the largest of the four candidates to stay well conditioned.
    if (trace > 0) {
        const float s = std::sqrt(trace + 1.0f) * 2.0f;
        q = {(m21 - m12) / s, (m02 - m20) / s, (m10 - m01) / s, 0.25f * s};
    } else if (m00 > m11 && m00 > m22) {
        const float s = std::sqrt(1.0f + m00 - m11 - m22) * 2.0f;
        q = {0.25f * s, (m01 + m10) / s, (m02 + m20) / s, (m21 - m12) / s};
    } else if (m11 > m22) {
        const float s = std::sqrt(1.0f + m11 - m00 - m22) * 2.0f;
        q = {(m01 + m10) / s, 0.25f * s, (m12 + m21) / s, (m02 - m20) / s};
    } else {
        const float s = std::sqrt(1.0f + m22 - m00 - m11) * 2.0f;
        q = {(m02 + m20) / s, (m12 + m21) / s, 0.25f * s, (m10 - m01) / s};
    }
    return q.normalized();
}

Quat SlerpUnclamped(Quat a, Quat b, float t) {
    b = NearSide(a, b);
    const float d = std::min(dot(a, b), 1.0f);
    // Nearly the same rotation: the sine weights lose precision, a straight blend does not.
    if (d > 0.9995f) return Sum(Scaled(a, 1.0f - t), Scaled(b, t)).normalized();
    const float theta = std::acos(d), s = std::sin(theta);
    return Sum(Scaled(a, std::sin((1.0f - t) * theta) / s), Scaled(b, std::sin(t * theta) / s)).normalized();
}

Quat Slerp(Quat a, Quat b, float t) { return SlerpUnclamped(a, b, Clamp01(t)); }

Quat Lerp(Quat a, Quat b, float t) {
    t = Clamp01(t);
    return Sum(Scaled(a, 1.0f - t), Scaled(NearSide(a, b), t)).normalized();
}

float Angle(Quat a, Quat b) {
    const float d = std::min(std::fabs(dot(a, b)), 1.0f);
    return d > 1.0f - 1e-6f ? 0.0f : 2.0f * std::acos(d) * Rad2Deg;
}

Quat RotateTowards(Quat from, Quat to, float maxDegrees) {
    const float a = Angle(from, to);
    if (a == 0) return to;
    return SlerpUnclamped(from, to, std::min(1.0f, maxDegrees / a));
}

}  // namespace common
