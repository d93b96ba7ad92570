#pragma once
#include <cstdint>
#include <span>
#include <vector>

#include "common/Color.h"
#include "common/Vec2.h"
#include "common/Vec3.h"

namespace engine::render {

// Camera-facing triangles built on the CPU each frame for lines, trails, sprites and
// particles: world positions, a packed colour and texture coordinates.
class DynamicGeometry {
public:
    struct Vertex {
        common::Vec3 position;
        std::uint32_t color;  // RGBA8, R in the lowest byte
        common::Vec2 uv;
    };
    struct RibbonPoint {
        common::Vec3 position;
        float width;
        common::Color color;
    };

    // A ribbon through `points` facing the eye. cornerVertices > 0 rounds each joint with
    // up to that many extra vertices per side (all of them for a hairpin, fewer for a
    // gentle bend); capVertices > 0 rounds both ends with that many.
    // Ribbons of fewer than two distinct points draw nothing.
    void AddRibbon(std::span<const RibbonPoint> points, common::Vec3 eye, int capVertices, int cornerVertices,
                   bool loop);
    // A quad centred at `centre` spanning ±halfRight and ±halfUp; uv (u0,v0)-(u1,v1) from
    // the -right,-up corner.
    void AddQuad(common::Vec3 centre, common::Vec3 halfRight, common::Vec3 halfUp, common::Color color,
                 common::Vec2 uv0 = {0, 0}, common::Vec2 uv1 = {1, 1});

    void Clear() {
        vertices.clear();
        indices.clear();
    }
    bool empty() const { return indices.empty(); }

    std::vector<Vertex> vertices;
    std::vector<std::uint32_t> indices;

    static std::uint32_t Pack(common::Color c);

private:
    std::uint32_t Add(common::Vec3 p, std::uint32_t color, common::Vec2 uv);
    void Fan(common::Vec3 centre, common::Vec3 from, common::Vec3 to, common::Vec3 axis, int steps, bool adaptive,
             std::uint32_t color, float u);
};

}  // namespace engine::render
