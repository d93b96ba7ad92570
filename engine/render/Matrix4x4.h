#pragma once
#include "common/Quat.h"
#include "common/Vec3.h"

namespace engine::render {

struct Vec4 {
    float x = 0, y = 0, z = 0, w = 0;
};

// A 4x4 matrix stored column-major (m[column * 4 + row]), the layout GL uploads as is.
// Vectors are columns: Multiply(a, b) applies b first.
struct Matrix4x4 {
    float m[16] = {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1};

    float& at(int row, int col) { return m[col * 4 + row]; }
    float at(int row, int col) const { return m[col * 4 + row]; }

    static Matrix4x4 Identity() { return {}; }
    static Matrix4x4 Translate(common::Vec3 t);
    static Matrix4x4 Scale(common::Vec3 s);
    static Matrix4x4 Rotate(common::Quat q);
    // Translation * rotation * scale.
    static Matrix4x4 TRS(common::Vec3 t, common::Quat r, common::Vec3 s);
    // GL-style projection (eye looks along -Z, depth mapped to -1..1); fovY in degrees.
    static Matrix4x4 Perspective(float fovYDegrees, float aspect, float nearPlane, float farPlane);
    static Matrix4x4 Orthographic(float left, float right, float bottom, float top, float nearPlane, float farPlane);
    // Our world is left-handed and GL's eye space right-handed: (x, y, z) -> (x, y, -z).
    static Matrix4x4 MirrorZ() { return Scale({1, 1, -1}); }

    Matrix4x4 Inverse() const;
    common::Vec3 MultiplyPoint(common::Vec3 p) const;  // with the perspective divide
    common::Vec3 MultiplyPoint3x4(common::Vec3 p) const;
    common::Vec3 MultiplyVector(common::Vec3 v) const;
    Vec4 Multiply(Vec4 v) const;
};

Matrix4x4 operator*(const Matrix4x4& a, const Matrix4x4& b);

}  // namespace engine::render
