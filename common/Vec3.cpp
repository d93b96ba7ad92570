/*
 * Moves, measures, projects and shortens 3D vectors. The functions test squared lengths first, so
 * a zero vector returns before anything is divided by its length.
 */
#include "common/Vec3.h"

#include "common/Mathf.h"

namespace common {

Vec3 MoveTowards(Vec3 current, Vec3 target, float maxDistance) {
    const Vec3 to = target - current;
    const float sqr = to.sqrMagnitude();
    // Squaring would hide a negative maxDistance, hence the sign test: -1 steps one unit away from
    // the target.
    if (sqr == 0 || (maxDistance >= 0 && sqr <= maxDistance * maxDistance)) return target;
    return current + to / std::sqrt(sqr) * maxDistance;
}

float Angle(Vec3 from, Vec3 to) {
    const float den = std::sqrt(from.sqrMagnitude() * to.sqrMagnitude());
    if (den < 1e-15f) return 0;
    // Rounding can push the cosine just past 1, where acos gives NaN.
    return std::acos(Clamp(dot(from, to) / den, -1.0f, 1.0f)) * Rad2Deg;
}

float SignedAngle(Vec3 from, Vec3 to, Vec3 axis) { return Angle(from, to) * Sign(dot(axis, cross(from, to))); }

Vec3 Project(Vec3 v, Vec3 n) {
    const float sqr = n.sqrMagnitude();
    if (sqr < Epsilon) return Vec3::zero();
    return n * (dot(v, n) / sqr);
}

Vec3 ProjectOnPlane(Vec3 v, Vec3 planeNormal) {
    const float sqr = planeNormal.sqrMagnitude();
    if (sqr < Epsilon) return v;
    return v - planeNormal * (dot(v, planeNormal) / sqr);
}

Vec3 ClampMagnitude(Vec3 v, float maxLength) {
    const float sqr = v.sqrMagnitude();
    if (sqr <= maxLength * maxLength) return v;
    return v / std::sqrt(sqr) * maxLength;
}

}  // namespace common
