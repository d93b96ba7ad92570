#pragma once
#include "common/Color.h"
#include "common/Vec2.h"
#include "engine/core/Component.h"
#include "engine/core/Reflection.h"
#include "engine/render/Material.h"
#include "engine/render/Texture.h"

namespace engine::render {

// A textured quad of `size` world units (times the transform's scale) tinted by
// `color`. It lies in the object's XY plane, or turns to face the camera when
// `billboard` is set. Without a sprite it is a plain rectangle; without a material it
// uses "Sprites/Default".
class SpriteRenderer : public core::Component {
public:
    core::AssetRef<Texture> sprite;
    common::Color color = common::Color::white();
    common::Vec2 size{1, 1};
    bool billboard = false;
    bool flipX = false;
    bool flipY = false;
    core::AssetRef<Material> material;

    void OnEnable() override;
    void OnDisable() override;
};

}  // namespace engine::render
