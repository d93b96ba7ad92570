#pragma once
#include <cstdint>
#include <vector>

#include "engine/physics/Collider.h"

namespace engine::physics {

// A static triangle mesh in the object's local space (scaled by the object). Front
// faces are wound clockwise seen from outside; rays do not hit back faces. Always
// static: a body above it does not carry it.
class MeshCollider final : public Collider {
public:
    // Three indices per triangle.
    void SetMesh(std::vector<Vec3> vertices, std::vector<std::uint32_t> indices);
    const std::vector<Vec3>& vertices() const { return vertices_; }
    const std::vector<std::uint32_t>& indices() const { return indices_; }
    Kind kind() const override { return Kind::Mesh; }

private:
    std::vector<Vec3> vertices_;
    std::vector<std::uint32_t> indices_;
};

}  // namespace engine::physics
