/*
 * Checks that a cube's texture coordinates follow its scale. The helper struct builds a headless
 * world with one block, attaches the scaling component and runs one step, so a test starts with
 * coordinates already built. The tests then compare the block's mesh, vertex by vertex, with a
 * hand-written table, directly after that step or after a later change of scale. Two of them also
 * check that the shared cube primitive still has its unit coordinates.
 */
#include <gtest/gtest.h>

#include <array>

#include "engine/core/World.h"
#include "engine/render/Mesh.h"
#include "engine/render/MeshRenderer.h"
#include "game/menus/TextureScaling.h"

using common::Vec2;
using common::Vec3;
using engine::render::Mesh;
using game::menus::TextureScaling;

namespace {

struct Cube {
    engine::core::World w{{.contentDir = engine::core::DefaultContentDir(), .headless = true, .seed = 1}};
    engine::render::MeshRenderer* renderer = nullptr;
    TextureScaling* tiling = nullptr;
    Cube(Vec3 scale, float size) {
        w.log().SetEcho(false);
        auto& o = w.CreateObject("Block");
        o.transform().SetLocalScale(scale);
        renderer = &o.AddComponent<engine::render::MeshRenderer>();
        renderer->SetSharedMesh(engine::core::AssetRef<Mesh>("cube", Mesh::Primitive("cube")));
        tiling = &o.AddComponent<TextureScaling>();
        tiling->size = size;
        w.Step(1.0f / 60);
    }
    const Mesh& mesh() const { return *renderer->sharedMesh.get(); }
};

// The coordinates every cube vertex must get for the scaled axes X, Y, Z.
std::array<Vec2, 24> Expected(float X, float Y, float Z) {
    // Vertices are not grouped face by face: 4, 5, 8 and 9 span X by Z, while 6, 7, 10 and 11 span
    // X by Y. The last eight span Z by Y.
    return {{{0, 0}, {X, 0}, {0, Y}, {X, Y}, {X, 0}, {0, 0}, {X, 0}, {0, 0},
             {X, Z}, {0, Z}, {X, Y}, {0, Y}, {X, Z}, {X, 0}, {0, 0}, {0, Z},
             {0, 0}, {0, Y}, {Z, Y}, {Z, 0}, {0, 0}, {0, Y}, {Z, Y}, {Z, 0}}};
}

void ExpectTable(const Mesh& mesh, float X, float Y, float Z) {
    const auto want = Expected(X, Y, Z);
    // Stops the helper before the loop can index past the end of a shorter list.
    ASSERT_GE(mesh.uv().size(), 24u);
    for (int i = 0; i < 24; ++i) {
        EXPECT_FLOAT_EQ(mesh.uv()[i].x, want[i].x) << "vertex " << i;
        EXPECT_FLOAT_EQ(mesh.uv()[i].y, want[i].y) << "vertex " << i;
    }
}

struct TilingCase {
    Vec3 scale;
    float size;
    Vec3 axes;  // X, Y, Z of the table
};

class TextureScalingTable : public ::testing::TestWithParam<TilingCase> {};

}  // namespace

TEST_P(TextureScalingTable, TheCubeGetsTheTableForItsScaleBeforeItsFirstFrame) {
    const TilingCase c = GetParam();
    Cube cube(c.scale, c.size);
    EXPECT_EQ(cube.mesh().name, "Cube Instance");
    EXPECT_EQ(cube.tiling->builtFor(), c.scale);
    ExpectTable(cube.mesh(), c.axes.x, c.axes.y, c.axes.z);
    // The shared primitive keeps its own coordinates.
    ExpectTable(*Mesh::Primitive("cube"), 1, 1, 1);
}

// The axes are scale times size: in the last case 4, 2, 6 times 0.5 gives 2, 1, 3. builtFor still
// reports the unmultiplied scale.
INSTANTIATE_TEST_SUITE_P(Scales, TextureScalingTable,
                         ::testing::Values(TilingCase{{2, 1, 3}, 1, {2, 1, 3}}, TilingCase{{1, 1, 1}, 1, {1, 1, 1}},
                                           TilingCase{{4, 2, 6}, 0.5f, {2, 1, 3}}));

TEST(TextureScaling, AStillCubeIsBuiltOnceAndAStretchedOneAgain) {
    Cube cube({2, 1, 3}, 1);
    // An unchanged version after five more steps shows that the mesh was not rebuilt.
    const auto version = cube.mesh().version();
    cube.w.Run(5, 1.0f / 60);
    EXPECT_EQ(cube.mesh().version(), version);
    cube.renderer->transform().SetLocalScale({5, 2, 1});
    cube.w.Step(1.0f / 60);
    ExpectTable(cube.mesh(), 5, 2, 1);
}

TEST(TextureScaling, ACubeOnceAtUnitScaleIsTiledAgainWhenStretched) {
    Cube cube({1, 1, 1}, 1);
    cube.renderer->transform().SetLocalScale({3, 1, 2});
    cube.w.Step(1.0f / 60);
    EXPECT_EQ(cube.tiling->builtFor(), (Vec3{3, 1, 2}));
    ExpectTable(cube.mesh(), 3, 1, 2);
    ExpectTable(*Mesh::Primitive("cube"), 1, 1, 1);
}
