#pragma once
#include "common/Color.h"
#include "engine/core/Component.h"
#include "engine/core/Reflection.h"
#include "engine/render/Material.h"
#include "engine/render/Mesh.h"

namespace engine::render {

// Draws a mesh with a material at its object's transform. Scene fields: "mesh"
// ("mesh:cube"), "material" ("material:grid"; default "default"), "color" (a tint
// multiplied into the material's colour without copying the material), "castShadows",
// "receiveShadows", "worldTiling".
class MeshRenderer : public core::Component {
public:
    MeshRenderer();

    core::AssetRef<Mesh> sharedMesh;
    core::AssetRef<Material> sharedMaterial;
    common::Color color = common::Color::white();
    bool castShadows = true;
    bool receiveShadows = true;
    // Texture repeats per metre, laid out in world space on the face's dominant plane,
    // so that stretched level blocks keep a constant grid; 0 uses the mesh's own
    // texture coordinates.
    float worldTiling = 0;

    // This renderer's own editable copy of its mesh, made on first use (named
    // "<mesh> Instance"); null when there is no mesh. Change it through its setters.
    Mesh* mesh();
    void SetSharedMesh(core::AssetRef<Mesh> m) { sharedMesh = std::move(m); }
    // The material (each reference is already this renderer's own copy).
    Material& material();

    void OnEnable() override;
    void OnDisable() override;
};

}  // namespace engine::render
