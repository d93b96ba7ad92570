/*
 * Steps, wraps and compares floats, and eases values toward a target with a damped spring. The
 * angle functions reduce to the plain ones: DeltaAngle finds the turn through Repeat, and the
 * target is then restated as current plus that turn. The spring keeps no state of its own, so the
 * caller must hand the same velocity back on each step.
 */
#include "common/Mathf.h"

#include <algorithm>

namespace common {

float MoveTowards(float current, float target, float maxDelta) {
    if (std::fabs(target - current) <= maxDelta) return target;
    return current + Sign(target - current) * maxDelta;
}

// The floor rounds down, so negatives wrap upward: -30 over 360 gives 330. The clamp absorbs
// rounding at the ends.
float Repeat(float t, float length) { return Clamp(t - std::floor(t / length) * length, 0.0f, length); }

// With length 3, t = 5 gives 3 - |5 - 3| = 1, on the way back down.
float PingPong(float t, float length) { return length - std::fabs(Repeat(t, length * 2.0f) - length); }

float DeltaAngle(float current, float target) {
    float d = Repeat(target - current, 360.0f);
    // From 10 to 350 the wrapped difference is 340, which becomes -20.
    if (d > 180.0f) d -= 360.0f;
    return d;
}

float LerpAngle(float a, float b, float t) { return a + DeltaAngle(a, b) * Clamp01(t); }

float MoveTowardsAngle(float current, float target, float maxDelta) {
    const float d = DeltaAngle(current, target);
    // Within reach the caller's own target comes back, not current + d, which can differ from it
    // by whole turns.
    if (-maxDelta < d && d < maxDelta) return target;
    return MoveTowards(current, current + d, maxDelta);
}

bool Approximately(float a, float b) {
    // The comparison is strict, so the Epsilon term is what makes 0 equal to 0.
    return std::fabs(b - a) < std::max(1e-6f * std::max(std::fabs(a), std::fabs(b)), Epsilon * 8.0f);
}

namespace {
// The spring's shared constants for one step.
struct Spring {
    float omega, k;
    Spring(float smoothTime, float dt) {
        omega = 2.0f / smoothTime;
        const float x = omega * dt;
        // A Padé-style approximation of exp(-x), exact enough for any frame length.
        k = 1.0f / (1.0f + x + 0.48f * x * x + 0.235f * x * x * x);
    }
};
}  // namespace

float SmoothDamp(float current, float target, float& velocity, float smoothTime, float maxSpeed, float dt) {
    smoothTime = std::max(0.0001f, smoothTime);
    const Spring s(smoothTime, dt);
    const float original = target;
    const float maxChange = maxSpeed * smoothTime;
    const float change = std::min(std::max(current - target, -maxChange), maxChange);
    // The spring aims at this limited target; `original` keeps the real one for the overshoot
    // test.
    target = current - change;
    const float temp = (velocity + s.omega * change) * dt;
    velocity = (velocity - s.omega * temp) * s.k;
    float out = target + (change + temp) * s.k;
    // Never pass the target: arriving stops the spring.
    if ((original - current > 0.0f) == (out > original)) {
        out = original;
        velocity = (out - original) / dt;
    }
    return out;
}

float SmoothDampAngle(float current, float target, float& velocity, float smoothTime, float maxSpeed, float dt) {
    return SmoothDamp(current, current + DeltaAngle(current, target), velocity, smoothTime, maxSpeed, dt);
}

Vec3 SmoothDamp(Vec3 current, Vec3 target, Vec3& velocity, float smoothTime, float maxSpeed, float dt) {
    smoothTime = std::max(0.0001f, smoothTime);
    const Spring s(smoothTime, dt);
    const Vec3 original = target;
    const float maxChange = maxSpeed * smoothTime;
    Vec3 change = current - target;
    const float sqr = change.sqrMagnitude();
    // Scaling the whole vector keeps its direction. An infinite limit never enters here.
    if (sqr > maxChange * maxChange) change = change / std::sqrt(sqr) * maxChange;
    target = current - change;
    const Vec3 temp = (velocity + change * s.omega) * dt;
    velocity = (velocity - temp * s.omega) * s.k;
    Vec3 out = target + (change + temp) * s.k;
    if (dot(original - current, out - original) > 0.0f) {
        out = original;
        velocity = (out - original) / dt;
    }
    return out;
}

}  // namespace common
