#include "game/menus/TextureScaling.h"

#include <array>

#include "engine/core/FieldCodecs.h"
#include "engine/core/GameObject.h"
#include "engine/render/Mesh.h"
#include "engine/render/MeshRenderer.h"

namespace game::menus {

namespace {

constexpr int kCubeVertices = 24;

// Per vertex of the cube, in the engine's cube order: which scaled axis (0 none, 1 X,
// 2 Y, 3 Z) gives u and which gives v.
constexpr std::array<std::array<int, 2>, kCubeVertices> kTable = {{
    {0, 0}, {1, 0}, {0, 2}, {1, 2},   // 0..3   +Z face
    {1, 0}, {0, 0}, {1, 0}, {0, 0},   // 4..7
    {1, 3}, {0, 3}, {1, 2}, {0, 2},   // 8..11
    {1, 3}, {1, 0}, {0, 0}, {0, 3},   // 12..15 -Y face
    {0, 0}, {0, 2}, {3, 2}, {3, 0},   // 16..19 -X face
    {0, 0}, {0, 2}, {3, 2}, {3, 0},   // 20..23 +X face
}};

}  // namespace

void TextureScaling::Calculate() {
    const common::Vec3 scale = transform().localScale();
    if (scale == _currentScale) return;
    auto* renderer = gameObject().GetComponent<engine::render::MeshRenderer>();
    if (!renderer) return;
    if (_currentScale == common::Vec3{1, 1, 1}) {
        // Back from the unit cube: start again from the cube primitive's own mesh. (Going
        // on to tile it at the new scale, rather than stopping here, keeps a cube that was
        // once at unit scale tiled when it is stretched later.)
        renderer->SetSharedMesh(engine::core::AssetRef<engine::render::Mesh>(
            "cube", engine::render::Mesh::Primitive("cube")));
    }
    _currentScale = scale;
    engine::render::Mesh* mesh = renderer->mesh();
    if (!mesh || mesh->vertexCount() < kCubeVertices) return;
    const float axes[4] = {0, size * scale.x, size * scale.y, size * scale.z};
    std::vector<common::Vec2> uv = mesh->uv();
    uv.resize(static_cast<size_t>(mesh->vertexCount()));
    for (int i = 0; i < kCubeVertices; ++i) uv[static_cast<size_t>(i)] = {axes[kTable[i][0]], axes[kTable[i][1]]};
    mesh->SetUV(std::move(uv));
    mesh->name = "Cube Instance";
    auto& material = renderer->material();
    if (material.mainTexture && material.mainTexture->wrapMode != engine::render::TextureWrapMode::Repeat)
        material.mainTexture->wrapMode = engine::render::TextureWrapMode::Repeat;
}

KINETIC_TYPE(TextureScaling, engine::core::Behaviour) {
    t.field("size", &TextureScaling::size);
    t.op("Calculate", &TextureScaling::Calculate);
}

}  // namespace game::menus
