#pragma once
#include <cmath>
#include <limits>
#include <numbers>

#include "common/Vec3.h"

// Scalar helpers shared by engine and game. Angles are in degrees unless a name says
// otherwise; nothing here reads engine time, so every step takes its `dt` explicitly.
namespace common {

inline constexpr float Deg2Rad = std::numbers::pi_v<float> / 180.0f;
inline constexpr float Rad2Deg = 180.0f / std::numbers::pi_v<float>;
inline constexpr float Infinity = std::numeric_limits<float>::infinity();
// The smallest positive float; FLT_MIN when the build flushes denormals to zero.
#if defined(__FAST_MATH__)
inline constexpr float Epsilon = std::numeric_limits<float>::min();
#else
inline constexpr float Epsilon = std::numeric_limits<float>::denorm_min();
#endif

constexpr float Clamp(float v, float min, float max) { return v < min ? min : (v > max ? max : v); }
constexpr int Clamp(int v, int min, int max) { return v < min ? min : (v > max ? max : v); }
constexpr float Clamp01(float v) { return Clamp(v, 0.0f, 1.0f); }
// +1 for x >= 0 (zero included), else -1.
constexpr float Sign(float x) { return x >= 0 ? 1.0f : -1.0f; }

constexpr float LerpUnclamped(float a, float b, float t) { return a + (b - a) * t; }
// t clamped to [0, 1].
constexpr float Lerp(float a, float b, float t) { return LerpUnclamped(a, b, Clamp01(t)); }
// Where v lies between a and b, clamped to [0, 1]; 0 when a == b.
constexpr float InverseLerp(float a, float b, float v) { return a == b ? 0.0f : Clamp01((v - a) / (b - a)); }
// Hermite ease between from and to; x clamped to [0, 1].
constexpr float SmoothStep(float from, float to, float x) {
    x = Clamp01(x);
    x = -2.0f * x * x * x + 3.0f * x * x;
    return to * x + from * (1.0f - x);
}
// Steps from c toward t by at most maxDelta, without overshooting.
float MoveTowards(float current, float target, float maxDelta);

// t wrapped into [0, length].
float Repeat(float t, float length);
// t bounced back and forth over [0, length].
float PingPong(float t, float length);
// The shortest signed turn from `current` to `target`, in (-180, 180].
float DeltaAngle(float current, float target);
// Lerp along the shortest turn; the result is not wrapped.
float LerpAngle(float a, float b, float t);
// MoveTowards along the shortest turn; the result is not wrapped.
float MoveTowardsAngle(float current, float target, float maxDelta);
// Equal within a relative 1e-6, or within a few Epsilon near zero.
bool Approximately(float a, float b);

// Round half to even (2.5 -> 2, 3.5 -> 4) in the default rounding mode.
inline float Round(float x) { return std::nearbyint(x); }
inline int RoundToInt(float x) { return static_cast<int>(std::nearbyint(x)); }
inline int FloorToInt(float x) { return static_cast<int>(std::floor(x)); }
inline int CeilToInt(float x) { return static_cast<int>(std::ceil(x)); }

// Critically damped spring toward `target`. `velocity` is the caller's state for this
// value and is updated; smoothTime (at least 0.0001) is roughly the time to arrive;
// the change per step is limited to maxSpeed * smoothTime. With dt == 0 the result is
// `current`; if that also equals the target the velocity becomes NaN (0 / 0).
float SmoothDamp(float current, float target, float& velocity, float smoothTime, float maxSpeed, float dt);
// No speed limit.
inline float SmoothDamp(float current, float target, float& velocity, float smoothTime, float dt) {
    return SmoothDamp(current, target, velocity, smoothTime, Infinity, dt);
}
// SmoothDamp toward the nearest equivalent of `target`; the result is not wrapped.
float SmoothDampAngle(float current, float target, float& velocity, float smoothTime, float maxSpeed, float dt);
inline float SmoothDampAngle(float current, float target, float& velocity, float smoothTime, float dt) {
    return SmoothDampAngle(current, target, velocity, smoothTime, Infinity, dt);
}
// Vector form: the speed limit bounds the length of the change, and the overshoot
// guard tests the step against the direction to the target.
Vec3 SmoothDamp(Vec3 current, Vec3 target, Vec3& velocity, float smoothTime, float maxSpeed, float dt);
inline Vec3 SmoothDamp(Vec3 current, Vec3 target, Vec3& velocity, float smoothTime, float dt) {
    return SmoothDamp(current, target, velocity, smoothTime, Infinity, dt);
}

}  // namespace common
