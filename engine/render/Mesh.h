#pragma once
#include <atomic>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "common/Vec2.h"
#include "common/Vec3.h"
#include "engine/core/Reflection.h"

namespace engine::render {

// Triangle geometry kept on the CPU (scenes load the same with and without a window);
// the renderer uploads it to the GPU when it first draws it and again after a change.
// Triangles are clockwise seen from the front (our world is left-handed).
//
// Built-in meshes ("mesh:NAME" in scene files), centred on the origin:
//   cube      1 x 1 x 1, 24 vertices (4 per face, see below)
//   sphere    diameter 1
//   capsule   diameter 1, height 2 along Y
//   cylinder  diameter 1, height 2 along Y, capped
//   plane     10 x 10 in XZ facing +Y, 11 x 11 vertices
//   quad      1 x 1 in XY facing -Z (toward a camera that looks along +Z)
//
// The cube's vertex order and texture coordinates (u along the first axis named,
// v along the second; every face reads unmirrored from outside):
//   0..3    +Z face: 0 (+x,-y) uv(0,0), 1 (-x,-y) uv(1,0), 2 (+x,+y) uv(0,1), 3 (-x,+y) uv(1,1)
//   4, 5    +Y face, back edge (z -0.5):  4 (+x) uv(1,0), 5 (-x) uv(0,0)
//   6, 7    -Z face, bottom edge:        6 (+x) uv(1,0), 7 (-x) uv(0,0)
//   8, 9    +Y face, front edge (z +0.5): 8 (+x) uv(1,1), 9 (-x) uv(0,1)
//   10, 11  -Z face, top edge:           10 (+x) uv(1,1), 11 (-x) uv(0,1)
//   12..15  -Y face: 12 (+x,-z) uv(1,1), 13 (+x,+z) uv(1,0), 14 (-x,+z) uv(0,0), 15 (-x,-z) uv(0,1)
//   16..19  -X face: 16 (+z,-y) uv(0,0), 17 (+z,+y) uv(0,1), 18 (-z,+y) uv(1,1), 19 (-z,-y) uv(1,0)
//   20..23  +X face: 20 (-z,-y) uv(0,0), 21 (-z,+y) uv(0,1), 22 (+z,+y) uv(1,1), 23 (+z,-y) uv(1,0)
// So a face spanning X and Y (vertices 0..3, 6, 7, 10, 11) takes u from X and v from Y;
// the Y faces (4, 5, 8, 9, 12..15) take u from X and v from Z; the X faces (16..23) take
// u from Z and v from Y. Scaling u and v by the object's scale keeps a texture tiled at a
// constant density on a stretched cube.
class Mesh {
public:
    using Vec3 = common::Vec3;
    using Vec2 = common::Vec2;

    Mesh();
    Mesh(const Mesh& other);
    Mesh& operator=(const Mesh&) = delete;

    std::string name;

    const std::vector<Vec3>& vertices() const { return vertices_; }
    const std::vector<Vec3>& normals() const { return normals_; }
    const std::vector<Vec2>& uv() const { return uv_; }
    const std::vector<std::uint32_t>& triangles() const { return triangles_; }
    int vertexCount() const { return static_cast<int>(vertices_.size()); }

    // Each setter marks the mesh for upload. Normals and uv are per vertex; missing
    // entries read as zero. Triangle indices must be below vertexCount().
    void SetVertices(std::vector<Vec3> v);
    void SetNormals(std::vector<Vec3> n);
    void SetUV(std::vector<Vec2> uv);
    void SetTriangles(std::vector<std::uint32_t> t);
    // Smooth normals from the triangles.
    void RecalculateNormals();

    // Local bounding box.
    Vec3 boundsMin() const { return boundsMin_; }
    Vec3 boundsMax() const { return boundsMax_; }

    // Unique for the life of the process (GPU caches key on it); the version grows
    // with every change.
    std::uint64_t id() const { return id_; }
    std::uint32_t version() const { return version_; }

    // A built-in mesh by name ("cube", "sphere", ...), shared by every world; null when
    // unknown. Shared meshes are read-only by convention: edit a copy
    // (MeshRenderer::mesh() makes one).
    static std::shared_ptr<Mesh> Primitive(std::string_view name);
    static std::shared_ptr<Mesh> CreateCube();
    static std::shared_ptr<Mesh> CreateSphere(int segments = 20, int rings = 12);
    static std::shared_ptr<Mesh> CreateCapsule(int segments = 20, int ringsPerCap = 6);
    static std::shared_ptr<Mesh> CreateCylinder(int segments = 20);
    static std::shared_ptr<Mesh> CreatePlane(float size = 10, int cells = 10);
    static std::shared_ptr<Mesh> CreateQuad();

private:
    void Touch();
    void UpdateBounds();

    std::vector<Vec3> vertices_, normals_;
    std::vector<Vec2> uv_;
    std::vector<std::uint32_t> triangles_;
    Vec3 boundsMin_, boundsMax_;
    std::uint64_t id_;
    std::uint32_t version_ = 1;
};

}  // namespace engine::render

template <>
struct engine::core::AssetTraits<engine::render::Mesh> {
    static constexpr const char* kind = "mesh";
};
