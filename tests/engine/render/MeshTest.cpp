#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "engine/render/Mesh.h"

namespace engine::render {
namespace {

using common::Vec2;
using common::Vec3;

// Every built-in mesh: unit normals, triangles that wind clockwise seen from the side
// their normals face (so back-face culling keeps the outside), and its documented size.
struct PrimitiveCase {
    const char* name;
    Vec3 size;
};

class PrimitiveTest : public testing::TestWithParam<PrimitiveCase> {};

TEST_P(PrimitiveTest, HasItsSizeUnitNormalsAndOutwardWinding) {
    auto mesh = Mesh::Primitive(GetParam().name);
    ASSERT_NE(mesh, nullptr);
    const Vec3 size = mesh->boundsMax() - mesh->boundsMin();
    EXPECT_NEAR(size.x, GetParam().size.x, 1e-4f);
    EXPECT_NEAR(size.y, GetParam().size.y, 1e-4f);
    EXPECT_NEAR(size.z, GetParam().size.z, 1e-4f);
    ASSERT_EQ(mesh->normals().size(), mesh->vertices().size());
    ASSERT_EQ(mesh->uv().size(), mesh->vertices().size());
    for (const Vec3& n : mesh->normals()) EXPECT_NEAR(n.magnitude(), 1.0f, 1e-4f);
    const auto& v = mesh->vertices();
    const auto& t = mesh->triangles();
    ASSERT_FALSE(t.empty());
    ASSERT_EQ(t.size() % 3, 0u);
    for (size_t i = 0; i < t.size(); i += 3) {
        ASSERT_LT(std::max({t[i], t[i + 1], t[i + 2]}), v.size());
        const Vec3 face = cross(v[t[i + 1]] - v[t[i]], v[t[i + 2]] - v[t[i]]);
        const Vec3 n = mesh->normals()[t[i]] + mesh->normals()[t[i + 1]] + mesh->normals()[t[i + 2]];
        EXPECT_GT(dot(face, n), 0) << GetParam().name << " triangle " << i / 3;
    }
}

INSTANTIATE_TEST_SUITE_P(Builtins, PrimitiveTest,
                         testing::Values(PrimitiveCase{"cube", {1, 1, 1}}, PrimitiveCase{"sphere", {1, 1, 1}},
                                         PrimitiveCase{"capsule", {1, 2, 1}}, PrimitiveCase{"cylinder", {1, 2, 1}},
                                         PrimitiveCase{"plane", {10, 0, 10}}, PrimitiveCase{"quad", {1, 1, 0}}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(MeshTest, UnknownPrimitiveIsNull) { EXPECT_EQ(Mesh::Primitive("teapot"), nullptr); }

// The menus retile a stretched cube by scaling each vertex's u and v by the scale along
// the axes its face spans (X-Y faces: 0..3, 6, 7, 10, 11; X-Z: 4, 5, 8, 9, 12..15; Z-Y:
// 16..23). With those axes the texture must keep one repeat per unit everywhere, and
// read unmirrored from outside.
TEST(MeshTest, CubeCoordinatesScaledPerFaceTileAtConstantDensity) {
    auto cube = Mesh::Primitive("cube");
    ASSERT_EQ(cube->vertexCount(), 24);
    const Vec3 scale{2, 1, 3};
    auto axes = [](std::uint32_t i) -> std::pair<int, int> {
        if (i <= 3 || i == 6 || i == 7 || i == 10 || i == 11) return {0, 1};
        if (i <= 15) return {0, 2};
        return {2, 1};
    };
    std::vector<Vec2> uv(24);
    for (std::uint32_t i = 0; i < 24; ++i) {
        auto [a, b] = axes(i);
        uv[i] = {cube->uv()[i].x * scale[a], cube->uv()[i].y * scale[b]};
    }
    const auto& t = cube->triangles();
    ASSERT_EQ(t.size(), 36u);
    for (size_t k = 0; k < t.size(); k += 3) {
        const Vec3 p0 = common::scale(cube->vertices()[t[k]], scale);
        for (int e = 1; e <= 2; ++e) {
            const Vec3 p = common::scale(cube->vertices()[t[k + e]], scale);
            const Vec2 d = uv[t[k + e]] - uv[t[k]];
            EXPECT_NEAR(d.magnitude(), (p - p0).magnitude(), 1e-4f) << "triangle " << k / 3;
        }
        // Clockwise from outside in the world, so clockwise with u right and v up.
        const Vec2 a = uv[t[k + 1]] - uv[t[k]], b = uv[t[k + 2]] - uv[t[k]];
        EXPECT_LT(a.x * b.y - a.y * b.x, 0) << "triangle " << k / 3 << " is mirrored";
    }
}

TEST(MeshTest, ChangesBumpTheVersionAndCopiesGetTheirOwnId) {
    auto cube = Mesh::Primitive("cube");
    Mesh copy(*cube);
    EXPECT_NE(copy.id(), cube->id());
    const auto before = copy.version();
    std::vector<Vec2> uv(24, Vec2{0.5f, 0.5f});
    copy.SetUV(uv);
    EXPECT_GT(copy.version(), before);
    EXPECT_EQ(cube->uv()[1].x, 1.0f);  // the shared mesh is untouched
}

TEST(MeshTest, RecalculatedNormalsPointOutOfAQuad) {
    Mesh m(*Mesh::Primitive("quad"));
    m.SetNormals({});
    m.RecalculateNormals();
    for (const Vec3& n : m.normals()) EXPECT_NEAR(n.z, -1.0f, 1e-5f);
}

}  // namespace
}  // namespace engine::render
