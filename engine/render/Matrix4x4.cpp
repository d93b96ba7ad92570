/*
 * Builds and applies the transforms that carry points from local space to the screen. The factory
 * functions start from the identity a new matrix holds and overwrite just the cells they need, so
 * a cell they leave alone keeps its 0 or 1. The three point and vector helpers all run through
 * Multiply and differ in the w they feed in and in what they do with the w that comes out.
 */
#include "engine/render/Matrix4x4.h"

#include <cmath>

#include "common/Mathf.h"

namespace engine::render {

Matrix4x4 operator*(const Matrix4x4& a, const Matrix4x4& b) {
    Matrix4x4 r;
    for (int c = 0; c < 4; ++c)
        for (int row = 0; row < 4; ++row) {
            float s = 0;
            // k walks along a row of a and down a column of b; with column-major storage that
            // means steps of 4 in a and of 1 in b.
            for (int k = 0; k < 4; ++k) s += a.m[k * 4 + row] * b.m[c * 4 + k];
            r.m[c * 4 + row] = s;
        }
    return r;
}

Matrix4x4 Matrix4x4::Translate(common::Vec3 t) {
    Matrix4x4 r;
    // The fourth column starts at 3 * 4 = 12, and Multiply scales it by w, so it moves points but
    // not directions.
    r.m[12] = t.x;
    r.m[13] = t.y;
    r.m[14] = t.z;
    return r;
}

Matrix4x4 Matrix4x4::Scale(common::Vec3 s) {
    Matrix4x4 r;
    r.m[0] = s.x;
    r.m[5] = s.y;
    r.m[10] = s.z;
    return r;
}

Matrix4x4 Matrix4x4::Rotate(common::Quat q) {
    const float x = q.x, y = q.y, z = q.z, w = q.w;
    Matrix4x4 r;
    // The formula expects a unit quaternion; another length would distort the result. For 90
    // degrees about Z, z and w are both about 0.7071, so at(0, 0) is 0, at(1, 0) is 1 and at(0, 1)
    // is -1: the X axis turns onto Y.
    r.at(0, 0) = 1 - 2 * (y * y + z * z);
    r.at(0, 1) = 2 * (x * y - w * z);
    r.at(0, 2) = 2 * (x * z + w * y);
    r.at(1, 0) = 2 * (x * y + w * z);
    r.at(1, 1) = 1 - 2 * (x * x + z * z);
    r.at(1, 2) = 2 * (y * z - w * x);
    r.at(2, 0) = 2 * (x * z - w * y);
    r.at(2, 1) = 2 * (y * z + w * x);
    r.at(2, 2) = 1 - 2 * (x * x + y * y);
    return r;
}

Matrix4x4 Matrix4x4::TRS(common::Vec3 t, common::Quat q, common::Vec3 s) {
    Matrix4x4 r = Rotate(q);
    for (int row = 0; row < 3; ++row) {
        // Scaling the columns of the rotation equals multiplying by a scale matrix on the right,
        // so scale acts first, along the object's own axes, without two full matrix products.
        r.at(row, 0) *= s.x;
        r.at(row, 1) *= s.y;
        r.at(row, 2) *= s.z;
    }
    r.m[12] = t.x;
    r.m[13] = t.y;
    r.m[14] = t.z;
    return r;
}

Matrix4x4 Matrix4x4::Perspective(float fovY, float aspect, float n, float f) {
    const float t = 1.0f / std::tan(fovY * common::Deg2Rad * 0.5f);
    Matrix4x4 r;
    r.m[0] = t / aspect;
    r.m[5] = t;
    // With n = 1 and f = 3, m[10] is -2 and m[14] is -3. A point at z = -1 gets depth 2 - 3 = -1
    // with w = 1, and one at z = -3 gets 6 - 3 = 3 with w = 3, which divides to 1. The planes must
    // differ, or this divides by zero.
    r.m[10] = (f + n) / (n - f);
    // Copies -z into w, which makes the later divide shrink things with distance; m[15] must then
    // lose the identity's 1.
    r.m[11] = -1;
    r.m[14] = 2 * f * n / (n - f);
    r.m[15] = 0;
    return r;
}

Matrix4x4 Matrix4x4::Orthographic(float l, float rt, float b, float t, float n, float f) {
    Matrix4x4 r;
    // Each axis is scaled to a length of 2 and then shifted. For l = 0 and rt = 800, m[0] is
    // 0.0025 and m[12] is -1, so x = 0 lands on -1 and x = 800 on 1. Opposite edges must differ.
    r.m[0] = 2 / (rt - l);
    r.m[5] = 2 / (t - b);
    r.m[10] = -2 / (f - n);
    r.m[12] = -(rt + l) / (rt - l);
    r.m[13] = -(t + b) / (t - b);
    r.m[14] = -(f + n) / (f - n);
    return r;
}

Matrix4x4 Matrix4x4::Inverse() const {
    // Cofactor expansion; a singular matrix gives the identity.
    const float* a = m;
    float inv[16];
    inv[0] = a[5] * a[10] * a[15] - a[5] * a[11] * a[14] - a[9] * a[6] * a[15] + a[9] * a[7] * a[14] +
             a[13] * a[6] * a[11] - a[13] * a[7] * a[10];
    inv[4] = -a[4] * a[10] * a[15] + a[4] * a[11] * a[14] + a[8] * a[6] * a[15] - a[8] * a[7] * a[14] -
             a[12] * a[6] * a[11] + a[12] * a[7] * a[10];
    inv[8] = a[4] * a[9] * a[15] - a[4] * a[11] * a[13] - a[8] * a[5] * a[15] + a[8] * a[7] * a[13] +
             a[12] * a[5] * a[11] - a[12] * a[7] * a[9];
    inv[12] = -a[4] * a[9] * a[14] + a[4] * a[10] * a[13] + a[8] * a[5] * a[14] - a[8] * a[6] * a[13] -
              a[12] * a[5] * a[10] + a[12] * a[6] * a[9];
    inv[1] = -a[1] * a[10] * a[15] + a[1] * a[11] * a[14] + a[9] * a[2] * a[15] - a[9] * a[3] * a[14] -
             a[13] * a[2] * a[11] + a[13] * a[3] * a[10];
    inv[5] = a[0] * a[10] * a[15] - a[0] * a[11] * a[14] - a[8] * a[2] * a[15] + a[8] * a[3] * a[14] +
             a[12] * a[2] * a[11] - a[12] * a[3] * a[10];
    inv[9] = -a[0] * a[9] * a[15] + a[0] * a[11] * a[13] + a[8] * a[1] * a[15] - a[8] * a[3] * a[13] -
             a[12] * a[1] * a[11] + a[12] * a[3] * a[9];
    inv[13] = a[0] * a[9] * a[14] - a[0] * a[10] * a[13] - a[8] * a[1] * a[14] + a[8] * a[2] * a[13] +
              a[12] * a[1] * a[10] - a[12] * a[2] * a[9];
    inv[2] = a[1] * a[6] * a[15] - a[1] * a[7] * a[14] - a[5] * a[2] * a[15] + a[5] * a[3] * a[14] +
             a[13] * a[2] * a[7] - a[13] * a[3] * a[6];
    inv[6] = -a[0] * a[6] * a[15] + a[0] * a[7] * a[14] + a[4] * a[2] * a[15] - a[4] * a[3] * a[14] -
             a[12] * a[2] * a[7] + a[12] * a[3] * a[6];
    inv[10] = a[0] * a[5] * a[15] - a[0] * a[7] * a[13] - a[4] * a[1] * a[15] + a[4] * a[3] * a[13] +
              a[12] * a[1] * a[7] - a[12] * a[3] * a[5];
    inv[14] = -a[0] * a[5] * a[14] + a[0] * a[6] * a[13] + a[4] * a[1] * a[14] - a[4] * a[2] * a[13] -
              a[12] * a[1] * a[6] + a[12] * a[2] * a[5];
    inv[3] = -a[1] * a[6] * a[11] + a[1] * a[7] * a[10] + a[5] * a[2] * a[11] - a[5] * a[3] * a[10] -
             a[9] * a[2] * a[7] + a[9] * a[3] * a[6];
    inv[7] = a[0] * a[6] * a[11] - a[0] * a[7] * a[10] - a[4] * a[2] * a[11] + a[4] * a[3] * a[10] +
             a[8] * a[2] * a[7] - a[8] * a[3] * a[6];
    inv[11] = -a[0] * a[5] * a[11] + a[0] * a[7] * a[9] + a[4] * a[1] * a[11] - a[4] * a[3] * a[9] -
              a[8] * a[1] * a[7] + a[8] * a[3] * a[5];
    inv[15] = a[0] * a[5] * a[10] - a[0] * a[6] * a[9] - a[4] * a[1] * a[10] + a[4] * a[2] * a[9] +
              a[8] * a[1] * a[6] - a[8] * a[2] * a[5];
    // Row 0 of the cofactor result times column 0 of the source gives the determinant, so no
    // further cofactors are needed.
    const float det = a[0] * inv[0] + a[1] * inv[4] + a[2] * inv[8] + a[3] * inv[12];
    Matrix4x4 r;
    // r is still the identity here. A zero scale on one axis ends up here, and so does a uniform
    // scale well below 1e-10, whose determinant is its cube.
    if (std::fabs(det) < 1e-30f) return r;
    const float s = 1.0f / det;
    for (int i = 0; i < 16; ++i) r.m[i] = inv[i] * s;
    return r;
}

Vec4 Matrix4x4::Multiply(Vec4 v) const {
    return {m[0] * v.x + m[4] * v.y + m[8] * v.z + m[12] * v.w, m[1] * v.x + m[5] * v.y + m[9] * v.z + m[13] * v.w,
            m[2] * v.x + m[6] * v.y + m[10] * v.z + m[14] * v.w, m[3] * v.x + m[7] * v.y + m[11] * v.z + m[15] * v.w};
}

common::Vec3 Matrix4x4::MultiplyPoint(common::Vec3 p) const {
    const Vec4 r = Multiply({p.x, p.y, p.z, 1});
    // A w of exactly 0 is replaced by a tiny value, so the divide gives very large coordinates
    // instead of a division by zero.
    const float w = r.w != 0 ? r.w : 1e-30f;
    return {r.x / w, r.y / w, r.z / w};
}

common::Vec3 Matrix4x4::MultiplyPoint3x4(common::Vec3 p) const {
    // The resulting w is dropped, which is right for matrices whose last row is 0, 0, 0, 1, such
    // as those from TRS, but not for a perspective one.
    const Vec4 r = Multiply({p.x, p.y, p.z, 1});
    return {r.x, r.y, r.z};
}

common::Vec3 Matrix4x4::MultiplyVector(common::Vec3 v) const {
    const Vec4 r = Multiply({v.x, v.y, v.z, 0});
    return {r.x, r.y, r.z};
}

}  // namespace engine::render
