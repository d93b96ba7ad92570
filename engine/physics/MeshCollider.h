#pragma once
#include <cstdint>
#include <vector>

#include "engine/core/Reflection.h"
#include "engine/physics/Collider.h"
#include "engine/render/Mesh.h"

namespace engine::physics {

// A triangle mesh in the object's local space (scaled by the object). Front faces are
// wound clockwise seen from outside; rays do not hit back faces. A concave mesh is always
// static (a body above it does not carry it); a `convex` one is the hull of its vertices
// and may be part of a dynamic body.
//
// Where the triangles come from, first match wins: SetMesh data; `sharedMesh` (scene
// "sharedMesh": "mesh:cube"); else the mesh of a MeshRenderer on the same object, taken
// when the collider is enabled.
class MeshCollider final : public Collider {
public:
    // Three indices per triangle.
    void SetMesh(std::vector<Vec3> vertices, std::vector<std::uint32_t> indices);
    // A copy of a render mesh's vertices and triangles.
    void SetMesh(const render::Mesh& mesh);
    const std::vector<Vec3>& vertices() const { return vertices_; }
    const std::vector<std::uint32_t>& indices() const { return indices_; }

    const core::AssetRef<render::Mesh>& sharedMesh() const { return sharedMesh_; }
    void SetSharedMesh(core::AssetRef<render::Mesh> mesh);
    bool convex() const { return convex_; }
    void SetConvex(bool on);

    Kind kind() const override { return Kind::Mesh; }
    void OnEnable() override;

private:
    std::vector<Vec3> vertices_;
    std::vector<std::uint32_t> indices_;
    core::AssetRef<render::Mesh> sharedMesh_;
    bool explicitMesh_ = false;
    bool convex_ = false;
};

}  // namespace engine::physics
