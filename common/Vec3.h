#pragma once
#include <cmath>

namespace common {

// A 3-vector in world units. World space is left-handed: +X right, +Y up, +Z forward.
struct Vec3 {
    float x = 0, y = 0, z = 0;

    constexpr Vec3() = default;
    constexpr Vec3(float x_, float y_, float z_) : x(x_), y(y_), z(z_) {}

    static constexpr Vec3 zero() { return {0, 0, 0}; }
    static constexpr Vec3 one() { return {1, 1, 1}; }
    static constexpr Vec3 up() { return {0, 1, 0}; }
    static constexpr Vec3 down() { return {0, -1, 0}; }
    static constexpr Vec3 right() { return {1, 0, 0}; }
    static constexpr Vec3 left() { return {-1, 0, 0}; }
    static constexpr Vec3 forward() { return {0, 0, 1}; }
    static constexpr Vec3 back() { return {0, 0, -1}; }

    constexpr Vec3 operator+(Vec3 o) const { return {x + o.x, y + o.y, z + o.z}; }
    constexpr Vec3 operator-(Vec3 o) const { return {x - o.x, y - o.y, z - o.z}; }
    constexpr Vec3 operator-() const { return {-x, -y, -z}; }
    constexpr Vec3 operator*(float s) const { return {x * s, y * s, z * s}; }
    constexpr Vec3 operator/(float s) const { return {x / s, y / s, z / s}; }
    constexpr Vec3& operator+=(Vec3 o) { x += o.x; y += o.y; z += o.z; return *this; }
    constexpr Vec3& operator-=(Vec3 o) { x -= o.x; y -= o.y; z -= o.z; return *this; }
    constexpr Vec3& operator*=(float s) { x *= s; y *= s; z *= s; return *this; }
    constexpr Vec3& operator/=(float s) { x /= s; y /= s; z /= s; return *this; }
    constexpr float& operator[](int i) { return i == 0 ? x : (i == 1 ? y : z); }
    constexpr float operator[](int i) const { return i == 0 ? x : (i == 1 ? y : z); }

    float magnitude() const { return std::sqrt(x * x + y * y + z * z); }
    constexpr float sqrMagnitude() const { return x * x + y * y + z * z; }
    // Unit vector; the zero vector (and anything shorter than 1e-5) gives zero.
    Vec3 normalized() const {
        float m = magnitude();
        return m > 1e-5f ? Vec3{x / m, y / m, z / m} : Vec3{};
    }
};

constexpr Vec3 operator*(float s, Vec3 v) { return v * s; }
// Approximate equality: |a - b|^2 < (1e-5)^2.
constexpr bool operator==(Vec3 a, Vec3 b) { return (a - b).sqrMagnitude() < 1e-10f; }
constexpr bool operator!=(Vec3 a, Vec3 b) { return !(a == b); }

constexpr float dot(Vec3 a, Vec3 b) { return a.x * b.x + a.y * b.y + a.z * b.z; }
constexpr Vec3 cross(Vec3 a, Vec3 b) {
    return {a.y * b.z - a.z * b.y, a.z * b.x - a.x * b.z, a.x * b.y - a.y * b.x};
}
constexpr Vec3 scale(Vec3 a, Vec3 b) { return {a.x * b.x, a.y * b.y, a.z * b.z}; }
inline float distance(Vec3 a, Vec3 b) { return (a - b).magnitude(); }
inline Vec3 normalize(Vec3 v) { return v.normalized(); }

inline float Distance(Vec3 a, Vec3 b) { return distance(a, b); }
constexpr Vec3 Min(Vec3 a, Vec3 b) { return {a.x < b.x ? a.x : b.x, a.y < b.y ? a.y : b.y, a.z < b.z ? a.z : b.z}; }
constexpr Vec3 Max(Vec3 a, Vec3 b) { return {a.x > b.x ? a.x : b.x, a.y > b.y ? a.y : b.y, a.z > b.z ? a.z : b.z}; }
constexpr Vec3 LerpUnclamped(Vec3 a, Vec3 b, float t) { return a + (b - a) * t; }
// t clamped to [0, 1].
constexpr Vec3 Lerp(Vec3 a, Vec3 b, float t) { return LerpUnclamped(a, b, t < 0 ? 0.0f : (t > 1 ? 1.0f : t)); }
// Steps from `current` toward `target` by at most maxDistance, without overshooting.
Vec3 MoveTowards(Vec3 current, Vec3 target, float maxDistance);
// Unsigned angle in degrees, 0..180; 0 when either vector is (nearly) zero.
float Angle(Vec3 from, Vec3 to);
// Angle from `from` to `to`, negative when the turn is counter to `axis`
// (dot(axis, cross(from, to)) < 0); parallel and opposite vectors give a positive angle.
float SignedAngle(Vec3 from, Vec3 to, Vec3 axis);
// The part of v along n; zero when n is (nearly) zero.
Vec3 Project(Vec3 v, Vec3 n);
// v without its part along n; v itself when n is (nearly) zero.
Vec3 ProjectOnPlane(Vec3 v, Vec3 planeNormal);
// v mirrored off the plane with unit normal n.
constexpr Vec3 Reflect(Vec3 v, Vec3 n) { return v - n * (2.0f * dot(v, n)); }
// v shortened to at most maxLength.
Vec3 ClampMagnitude(Vec3 v, float maxLength);

}  // namespace common
