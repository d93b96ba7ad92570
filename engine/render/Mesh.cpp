/*
 * Holds triangle mesh data and generates the built-in shapes. The generators collect vertices in a
 * Builder, which fixes the winding of each triangle from the vertex normals and then moves its
 * arrays into a new Mesh. Revolve produces the round shapes from a profile, while the cube, plane
 * and quad are laid out directly. Each mesh carries an id of its own and a version that the
 * setters raise, so changed data can be told from unchanged. Primitive builds the shapes once and
 * hands out the same objects by name, also to the "mesh" asset kind.
 */
#include "engine/render/Mesh.h"

#include <algorithm>
#include <cmath>
#include <map>
#include <numbers>

#include "engine/core/World.h"

namespace engine::render {

using common::Vec2;
using common::Vec3;

namespace {

// The counter is atomic, so meshes created on different threads still get distinct ids; the first
// id is 1.
std::uint64_t NextMeshId() {
    static std::atomic<std::uint64_t> next{1};
    return next++;
}

constexpr float kPi = std::numbers::pi_v<float>;

// Collects vertices and triangles; every triangle is turned to face along a hint
// direction so that winding never depends on how a generator walks its grid.
struct Builder {
    // v, n and uv run in parallel, one entry per vertex, and t holds three indices into them per
    // triangle. Vertices go in through Add to keep the lengths equal.
    std::vector<Vec3> v, n;
    std::vector<Vec2> uv;
    std::vector<std::uint32_t> t;

    std::uint32_t Add(Vec3 p, Vec3 normal, Vec2 coord) {
        v.push_back(p);
        n.push_back(normal);
        uv.push_back(coord);
        return static_cast<std::uint32_t>(v.size() - 1);
    }
    void Triangle(std::uint32_t a, std::uint32_t b, std::uint32_t c) {
        // The sum of the three normals is the hint direction, so normals must be set before
        // triangles are added. With zero normals the dot product below is 0 and the given order
        // stays.
        const Vec3 facing = n[a] + n[b] + n[c];
        const Vec3 cr = cross(v[b] - v[a], v[c] - v[a]);
        // The squared cross product is compared, since its length is twice the triangle's area.
        // This must come before the facing test, as a collapsed triangle has no usable direction.
        if (cr.sqrMagnitude() < 1e-14f) return;  // collapsed at a pole
        if (dot(cr, facing) < 0) std::swap(b, c);
        t.insert(t.end(), {a, b, c});
    }
    // The corners must go round the outline in order, because the split runs along the diagonal
    // from a to c.
    void Quad(std::uint32_t a, std::uint32_t b, std::uint32_t c, std::uint32_t d) {
        Triangle(a, b, c);
        Triangle(a, c, d);
    }
    // Rows of `cols + 1` vertices each, joined into quads.
    void Grid(std::uint32_t first, int rows, int cols) {
        for (int r = 0; r + 1 < rows; ++r)
            for (int c = 0; c < cols; ++c) {
                // A row takes cols + 1 slots: with cols = 24 and first = 0, the cell at r = 1, c =
                // 0 has i = 25 and below = 50.
                const auto i = first + static_cast<std::uint32_t>(r * (cols + 1) + c);
                const auto below = i + static_cast<std::uint32_t>(cols + 1);
                Quad(i, i + 1, below + 1, below);
            }
    }
    // Moves the arrays out, so the builder is spent afterwards.
    std::shared_ptr<Mesh> Finish(std::string name) {
        auto m = std::make_shared<Mesh>();
        m->name = std::move(name);
        m->SetVertices(std::move(v));
        m->SetNormals(std::move(n));
        m->SetUV(std::move(uv));
        m->SetTriangles(std::move(t));
        return m;
    }
};

// A surface of revolution about Y from profile rows (radius, height, normal in the
// radius/height plane), `segments` around.
std::shared_ptr<Mesh> Revolve(std::string name, const std::vector<std::pair<Vec2, Vec2>>& rows, int segments,
                              float vMin, float vMax) {
    Builder b;
    for (const auto& [rh, nrm] : rows) {
        // The last vertex repeats the position of the first, because the seam needs u = 0 on one
        // side and u = 1 on the other.
        for (int s = 0; s <= segments; ++s) {
            const float phi = 2 * kPi * static_cast<float>(s) / static_cast<float>(segments);
            const float cx = std::cos(phi), sz = std::sin(phi);
            // v is the height mapped from vMin..vMax to 0..1: a capsule row at y = 0.5 with limits
            // -1 and 1 gets (0.5 + 1) / 2 = 0.75.
            b.Add({rh.x * cx, rh.y, rh.x * sz}, Vec3{nrm.x * cx, nrm.y, nrm.x * sz}.normalized(),
                  {static_cast<float>(s) / static_cast<float>(segments), (rh.y - vMin) / (vMax - vMin)});
        }
    }
    b.Grid(0, static_cast<int>(rows.size()), segments);
    return b.Finish(std::move(name));
}

}  // namespace

Mesh::Mesh() : id_(NextMeshId()) {}
// A copy is a separate mesh that may change on its own, so it takes a fresh id instead of sharing
// the source's.
Mesh::Mesh(const Mesh& o)
    : name(o.name),
      vertices_(o.vertices_),
      normals_(o.normals_),
      uv_(o.uv_),
      triangles_(o.triangles_),
      boundsMin_(o.boundsMin_),
      boundsMax_(o.boundsMax_),
      id_(NextMeshId()) {}

// The four data setters end here, so a version that differs from one seen earlier means data was
// set in between.
void Mesh::Touch() { ++version_; }

void Mesh::SetVertices(std::vector<Vec3> v) {
    vertices_ = std::move(v);
    UpdateBounds();
    Touch();
}
void Mesh::SetNormals(std::vector<Vec3> n) {
    normals_ = std::move(n);
    Touch();
}
void Mesh::SetUV(std::vector<Vec2> uv) {
    uv_ = std::move(uv);
    Touch();
}
void Mesh::SetTriangles(std::vector<std::uint32_t> t) {
    triangles_ = std::move(t);
    Touch();
}

void Mesh::RecalculateNormals() {
    std::vector<Vec3> n(vertices_.size());
    // Adding 2 to i, rather than subtracting from the unsigned size, keeps an empty list from
    // wrapping round; leftover indices that make no full triangle are ignored.
    for (size_t i = 0; i + 2 < triangles_.size(); i += 3) {
        const auto a = triangles_[i], b = triangles_[i + 1], c = triangles_[i + 2];
        if (a >= vertices_.size() || b >= vertices_.size() || c >= vertices_.size()) continue;
        // The cross product is left unnormalised, so large triangles weigh more in the normal of a
        // shared vertex. Triangles with an index out of range are skipped above.
        const Vec3 f = cross(vertices_[b] - vertices_[a], vertices_[c] - vertices_[a]);
        n[a] += f;
        n[b] += f;
        n[c] += f;
    }
    for (auto& v : n) v = v.normalized();
    SetNormals(std::move(n));
}

void Mesh::UpdateBounds() {
    if (vertices_.empty()) {
        boundsMin_ = boundsMax_ = {};
        return;
    }
    // Starting from a real vertex rather than zero keeps the origin out of the box: points with x
    // from 2 to 5 give a minimum of 2.
    boundsMin_ = boundsMax_ = vertices_[0];
    for (const Vec3& p : vertices_)
        for (int k = 0; k < 3; ++k) {
            boundsMin_[k] = std::min(boundsMin_[k], p[k]);
            boundsMax_[k] = std::max(boundsMax_[k], p[k]);
        }
}

std::shared_ptr<Mesh> Mesh::CreateCube() {
    // Positions and coordinates in the order documented in the header.
    struct V {
        Vec3 p;
        Vec2 uv;
    };
    const float h = 0.5f;
    const V verts[24] = {
        {{h, -h, h}, {0, 0}},   {{-h, -h, h}, {1, 0}},  {{h, h, h}, {0, 1}},    {{-h, h, h}, {1, 1}},
        {{h, h, -h}, {1, 0}},   {{-h, h, -h}, {0, 0}},  {{h, -h, -h}, {1, 0}},  {{-h, -h, -h}, {0, 0}},
        {{h, h, h}, {1, 1}},    {{-h, h, h}, {0, 1}},   {{h, h, -h}, {1, 1}},   {{-h, h, -h}, {0, 1}},
        {{h, -h, -h}, {1, 1}},  {{h, -h, h}, {1, 0}},   {{-h, -h, h}, {0, 0}},  {{-h, -h, -h}, {0, 1}},
        {{-h, -h, h}, {0, 0}},  {{-h, h, h}, {0, 1}},   {{-h, h, -h}, {1, 1}},  {{-h, -h, -h}, {1, 0}},
        {{h, -h, -h}, {0, 0}},  {{h, h, -h}, {0, 1}},   {{h, h, h}, {1, 1}},    {{h, -h, h}, {1, 0}},
    };
    const std::uint32_t faces[6][4] = {{0, 1, 3, 2},     {4, 5, 9, 8},     {6, 7, 11, 10},
                                       {12, 13, 14, 15}, {16, 17, 18, 19}, {20, 21, 22, 23}};
    const Vec3 normals[6] = {{0, 0, 1}, {0, 1, 0}, {0, 0, -1}, {0, -1, 0}, {-1, 0, 0}, {1, 0, 0}};
    Builder b;
    // Each corner position appears three times, once per face, so that every face can have its own
    // flat normal. The normals are filled in next, before Quad reads them.
    for (int i = 0; i < 24; ++i) b.Add(verts[i].p, {}, verts[i].uv);
    for (int f = 0; f < 6; ++f)
        for (std::uint32_t i : faces[f]) b.n[i] = normals[f];
    for (auto& f : faces) b.Quad(f[0], f[1], f[2], f[3]);
    return b.Finish("Cube");
}

std::shared_ptr<Mesh> Mesh::CreateSphere(int segments, int rings) {
    std::vector<std::pair<Vec2, Vec2>> rows;
    for (int r = 0; r <= rings; ++r) {
        // The angle runs from the top pole to the bottom one: 0 gives radius 0 at height 0.5, half
        // of pi gives radius 0.5 at height 0.
        const float th = kPi * static_cast<float>(r) / static_cast<float>(rings);
        rows.push_back({{0.5f * std::sin(th), 0.5f * std::cos(th)}, {std::sin(th), std::cos(th)}});
    }
    return Revolve("Sphere", rows, segments, -0.5f, 0.5f);
}

std::shared_ptr<Mesh> Mesh::CreateCapsule(int segments, int ringsPerCap) {
    std::vector<std::pair<Vec2, Vec2>> rows;
    for (int half = 0; half < 2; ++half)
        for (int k = 0; k <= ringsPerCap; ++k) {
            // half shifts the angle by a quarter turn, so the first pass makes the upper cap and
            // the second the lower. Both include the equator, at y = 0.5 and y = -0.5, and joining
            // those two rows makes the straight wall.
            const float th = kPi * 0.5f * (static_cast<float>(k) / static_cast<float>(ringsPerCap) + half);
            const float centre = half == 0 ? 0.5f : -0.5f;
            rows.push_back({{0.5f * std::sin(th), centre + 0.5f * std::cos(th)}, {std::sin(th), std::cos(th)}});
        }
    return Revolve("Capsule", rows, segments, -1, 1);
}

std::shared_ptr<Mesh> Mesh::CreateCylinder(int segments) {
    auto side = Revolve("Cylinder", {{{0.5f, 1}, {1, 0}}, {{0.5f, -1}, {1, 0}}}, segments, -1, 1);
    // The side is copied into a new builder so that the caps can follow it; they need their own
    // rim vertices, since their normals point along Y and not outwards.
    Builder b;
    b.v = side->vertices();
    b.n = side->normals();
    b.uv = side->uv();
    b.t = side->triangles();
    for (float y : {1.0f, -1.0f}) {
        const Vec3 n{0, y, 0};
        const auto centre = b.Add({0, y, 0}, n, {0.5f, 0.5f});
        for (int s = 0; s <= segments; ++s) {
            const float phi = 2 * kPi * static_cast<float>(s) / static_cast<float>(segments);
            b.Add({0.5f * std::cos(phi), y, 0.5f * std::sin(phi)}, n, {0.5f + 0.5f * std::cos(phi), 0.5f + 0.5f * std::sin(phi)});
        }
        for (int s = 0; s < segments; ++s)
            b.Triangle(centre, centre + 1 + static_cast<std::uint32_t>(s), centre + 2 + static_cast<std::uint32_t>(s));
    }
    return b.Finish("Cylinder");
}

std::shared_ptr<Mesh> Mesh::CreatePlane(float size, int cells) {
    Builder b;
    for (int r = 0; r <= cells; ++r)
        for (int c = 0; c <= cells; ++c) {
            // u and v run from 0 to 1 over the whole plane whatever the cell count, and cells must
            // not be 0.
            const float u = static_cast<float>(c) / static_cast<float>(cells);
            const float v = static_cast<float>(r) / static_cast<float>(cells);
            b.Add({(u - 0.5f) * size, 0, (v - 0.5f) * size}, {0, 1, 0}, {u, v});
        }
    b.Grid(0, cells + 1, cells);
    return b.Finish("Plane");
}

std::shared_ptr<Mesh> Mesh::CreateQuad() {
    Builder b;
    const Vec3 n{0, 0, -1};
    b.Add({-0.5f, -0.5f, 0}, n, {0, 0});
    b.Add({0.5f, -0.5f, 0}, n, {1, 0});
    b.Add({0.5f, 0.5f, 0}, n, {1, 1});
    b.Add({-0.5f, 0.5f, 0}, n, {0, 1});
    // The corners run so that the cross product points to +Z, against the normals, and Triangle
    // therefore stores 0, 2, 1 and 0, 3, 2.
    b.Quad(0, 1, 2, 3);
    return b.Finish("Quad");
}

std::shared_ptr<Mesh> Mesh::Primitive(std::string_view name) {
    // Built once; immutable data shared by every world.
    static const std::map<std::string, std::shared_ptr<Mesh>, std::less<>> builtins = {
        {"cube", CreateCube()},         {"sphere", CreateSphere()}, {"capsule", CreateCapsule()},
        {"cylinder", CreateCylinder()}, {"plane", CreatePlane()},   {"quad", CreateQuad()},
    };
    auto it = builtins.find(name);
    return it == builtins.end() ? nullptr : it->second;
}

namespace {
// The initialiser runs for its side effect, registering the kind during static initialisation; an
// unknown name resolves to null.
const bool kMeshKind = [] {
    core::RegisterAssetKind("mesh", [](core::World&, const std::string& name) -> std::shared_ptr<void> {
        return Mesh::Primitive(name);
    });
    return true;
}();
}  // namespace

}  // namespace engine::render
