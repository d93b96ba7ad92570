/*
 * Fills a collider's vertex and index arrays from explicit data, a shared mesh or the object's
 * renderer, and reports shape changes to the base class. Once explicit data is set, explicitMesh_
 * stays true and the other two sources no longer touch the arrays.
 */
#include "engine/physics/MeshCollider.h"

#include "engine/core/GameObject.h"
#include "engine/render/MeshRenderer.h"
#include "engine/core/Reflection.h"
#include "engine/core/FieldCodecs.h"

namespace engine::physics {

void MeshCollider::SetMesh(std::vector<Vec3> vertices, std::vector<std::uint32_t> indices) {
    vertices_ = std::move(vertices);
    indices_ = std::move(indices);
    // Integer division drops an incomplete last triangle: 8 indices become 6.
    indices_.resize(indices_.size() / 3 * 3);
    explicitMesh_ = true;
    ShapeChanged();
}

void MeshCollider::SetMesh(const render::Mesh& mesh) { SetMesh(mesh.vertices(), mesh.triangles()); }

void MeshCollider::SetSharedMesh(core::AssetRef<render::Mesh> mesh) {
    sharedMesh_ = std::move(mesh);
    // The reference is stored even when explicit data wins. Clearing it to null keeps the
    // triangles already copied.
    if (explicitMesh_ || !sharedMesh_) return;
    vertices_ = sharedMesh_->vertices();
    indices_ = sharedMesh_->triangles();
    indices_.resize(indices_.size() / 3 * 3);
    ShapeChanged();
}

void MeshCollider::SetConvex(bool on) {
    if (convex_ == on) return;
    convex_ = on;
    // A body above may now carry it (or no longer): the placement starts over.
    ShapeChanged();
}

void MeshCollider::OnEnable() {
    // Nothing marks these arrays as filled, so each enable copies the renderer's current mesh
    // again. This comes before Collider::OnEnable so that the base class starts with the triangles
    // in place.
    if (!explicitMesh_ && !sharedMesh_)
        if (auto* r = GetComponent<render::MeshRenderer>(); r && r->sharedMesh) {
            vertices_ = r->sharedMesh->vertices();
            indices_ = r->sharedMesh->triangles();
            indices_.resize(indices_.size() / 3 * 3);
        }
    Collider::OnEnable();
}

KINETIC_TYPE(MeshCollider, Collider) {
    t.property<core::AssetRef<render::Mesh>>("sharedMesh", &MeshCollider::sharedMesh, &MeshCollider::SetSharedMesh);
    t.property<bool>("convex", &MeshCollider::convex, &MeshCollider::SetConvex);
}

}  // namespace engine::physics
