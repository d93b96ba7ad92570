#include "engine/physics/MeshCollider.h"

#include "engine/core/Reflection.h"
#include "engine/core/FieldCodecs.h"

namespace engine::physics {

void MeshCollider::SetMesh(std::vector<Vec3> vertices, std::vector<std::uint32_t> indices) {
    vertices_ = std::move(vertices);
    indices_ = std::move(indices);
    indices_.resize(indices_.size() / 3 * 3);
    ShapeChanged();
}

KINETIC_TYPE(MeshCollider, Collider) {}

}  // namespace engine::physics
