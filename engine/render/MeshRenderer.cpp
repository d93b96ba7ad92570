/*
 * Hands out a renderer's mesh and material, copying the shared mesh only when someone asks to edit
 * it. Enabling and disabling the component adds it to and takes it from the world's renderer. The
 * strings registered at the end are its scene field names.
 */
#include "engine/render/MeshRenderer.h"

#include "engine/render/RenderTracking.h"
#include "engine/core/FieldCodecs.h"

namespace engine::render {

MeshRenderer::MeshRenderer() : sharedMaterial("default", Material::Builtin("default")) {}

// The " Instance" ending marks a private copy, so later calls return the same mesh instead of
// copying again.
Mesh* MeshRenderer::mesh() {
    if (!sharedMesh) return nullptr;
    if (sharedMesh.name().ends_with(" Instance")) return sharedMesh.get();
    auto copy = std::make_shared<Mesh>(*sharedMesh.get());
    copy->name = sharedMesh->name + " Instance";
    sharedMesh = core::AssetRef<Mesh>(sharedMesh.name() + " Instance", std::move(copy));
    return sharedMesh.get();
}

// Refills an empty reference with the default material, since the return type cannot express
// "none".
Material& MeshRenderer::material() {
    if (!sharedMaterial) sharedMaterial = core::AssetRef<Material>("default", Material::Builtin("default"));
    return *sharedMaterial.get();
}

void MeshRenderer::OnEnable() { TrackWithRenderer(*this, true); }
void MeshRenderer::OnDisable() { TrackWithRenderer(*this, false); }

KINETIC_TYPE(MeshRenderer, engine::core::Component) {
    t.field("mesh", &MeshRenderer::sharedMesh);
    t.field("material", &MeshRenderer::sharedMaterial);
    t.field("color", &MeshRenderer::color);
    t.field("castShadows", &MeshRenderer::castShadows);
    t.field("receiveShadows", &MeshRenderer::receiveShadows);
    t.field("worldTiling", &MeshRenderer::worldTiling);
}

}  // namespace engine::render
