#pragma once
#include <gtest/gtest.h>

#include <cmath>

#include "common/Quat.h"
#include "common/Vec3.h"

namespace common::test {

inline ::testing::AssertionResult VecNear(const Vec3& actual, const Vec3& expected, float tol) {
    if ((actual - expected).magnitude() <= tol) return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure() << "(" << actual.x << ", " << actual.y << ", " << actual.z
                                         << ") is not within " << tol << " of (" << expected.x << ", "
                                         << expected.y << ", " << expected.z << ")";
}

// Angle in degrees between two rotations, computed in double from the relative
// rotation so that it stays accurate for tiny differences.
inline double RotationGap(Quat a, Quat b) {
    const Quat d = a.inverse() * b;
    const double v = std::sqrt(double(d.x) * d.x + double(d.y) * d.y + double(d.z) * d.z);
    return 2.0 * std::atan2(v, std::fabs(double(d.w))) * 180.0 / 3.14159265358979323846;
}

}  // namespace common::test
