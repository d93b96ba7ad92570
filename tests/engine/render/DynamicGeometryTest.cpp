#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

#include "engine/render/DynamicGeometry.h"

namespace engine::render {
namespace {

using common::Color;
using common::Vec3;
using Point = DynamicGeometry::RibbonPoint;

// Extent of the built vertices along each axis.
std::pair<Vec3, Vec3> Extent(const DynamicGeometry& g) {
    Vec3 lo = g.vertices.at(0).position, hi = lo;
    for (auto& v : g.vertices)
        for (int k = 0; k < 3; ++k) {
            lo[k] = std::min(lo[k], v.position[k]);
            hi[k] = std::max(hi[k], v.position[k]);
        }
    return {lo, hi};
}

// A line along X seen from straight above: its width lies along Z.
TEST(DynamicGeometryTest, RibbonFacesTheEyeWithItsWidth) {
    DynamicGeometry g;
    const Point pts[] = {{{0, 0, 0}, 0.5f, Color::white()}, {{4, 0, 0}, 0.5f, Color::white()}};
    g.AddRibbon(pts, {2, 10, 0}, 0, 0, false);
    ASSERT_EQ(g.indices.size(), 6u);
    auto [lo, hi] = Extent(g);
    EXPECT_NEAR(hi.z - lo.z, 0.5f, 1e-5f);
    EXPECT_NEAR(hi.y - lo.y, 0.0f, 1e-5f);
    EXPECT_NEAR(hi.x - lo.x, 4.0f, 1e-5f);
}

TEST(DynamicGeometryTest, CapsRoundTheEndsByHalfTheWidth) {
    DynamicGeometry g;
    const Point pts[] = {{{0, 0, 0}, 0.5f, Color::white()}, {{4, 0, 0}, 0.5f, Color::white()}};
    // Seen from far above so that the camera-facing caps lie flat; ten 18-degree steps.
    g.AddRibbon(pts, {2, 1e4f, 0}, 9, 0, false);
    auto [lo, hi] = Extent(g);
    EXPECT_NEAR(lo.x, -0.25f, 1e-4f);
    EXPECT_NEAR(hi.x, 4.25f, 1e-4f);
    EXPECT_EQ(g.indices.size(), 6u + 2 * 10 * 3);
}

TEST(DynamicGeometryTest, CornersFillTheOutsideOfAJoint) {
    const Point pts[] = {{{0, 0, 0}, 1, Color::white()}, {{4, 0, 0}, 1, Color::white()}, {{4, 0, 4}, 1, Color::white()}};
    DynamicGeometry sharp, round;
    sharp.AddRibbon(pts, {4, 10, 0}, 0, 0, false);  // seen from straight above the joint
    round.AddRibbon(pts, {4, 10, 0}, 0, 5, false);
    EXPECT_GT(round.indices.size(), sharp.indices.size());
    // The outer gap between the two segments is filled along a circle of half the width
    // around the joint: a right angle takes half of the five corner vertices (rounded
    // up), so four 22.5-degree steps from the first segment's edge (-Z) on.
    const float a = 22.5f * 3.14159265f / 180;
    const Vec3 onArc = Vec3{4, 0, 0} + Vec3{std::sin(a), 0, -std::cos(a)} * 0.5f;
    auto near = [&](const DynamicGeometry& g) {
        return std::any_of(g.vertices.begin(), g.vertices.end(),
                           [&](auto& v) { return distance(v.position, onArc) < 1e-3f; });
    };
    EXPECT_TRUE(near(round));
    EXPECT_FALSE(near(sharp));
}

TEST(DynamicGeometryTest, RibbonOfOneDistinctPointDrawsNothing) {
    DynamicGeometry g;
    const Point pts[] = {{{1, 1, 1}, 1, Color::white()}, {{1, 1, 1}, 1, Color::white()}};
    g.AddRibbon(pts, {0, 0, -5}, 4, 4, false);
    EXPECT_TRUE(g.empty());
}

TEST(DynamicGeometryTest, ColoursArePackedRedInTheLowByte) {
    EXPECT_EQ(DynamicGeometry::Pack({1, 0, 0, 1}), 0xff0000ffu);
    EXPECT_EQ(DynamicGeometry::Pack({0, 0, 1, 0}), 0x00ff0000u);
}

}  // namespace
}  // namespace engine::render
