#pragma once
#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "common/Color.h"
#include "common/Vec2.h"
#include "engine/core/Reflection.h"
#include "engine/render/Texture.h"

namespace engine::render {

// The programs a material can name. "Standard" is lit by the sun and the ambient
// light (and fog, and shadows where the quality level has them); "Unlit" shows colour
// x texture; "Sprites/Default" is unlit, alpha-blended and takes per-vertex colours (lines,
// trails, sprites, particles); "Particles/Additive" adds its colour to what is behind.
enum class ShaderKind { Standard, Unlit, SpritesDefault, ParticlesAdditive };

// Surface settings of a renderer. Each "material:NAME" reference in a scene resolves to
// its own copy, so changing a material changes only the renderers holding that copy.
// Built-in names: "default" (white, Standard), "grid", "checker" (Standard with that
// texture), "unlit", "sprite" (Sprites/Default), "particle" (Sprites/Default, soft disc),
// "additive" (Particles/Additive, soft disc), and every shader name above.
class Material {
public:
    explicit Material(ShaderKind shader = ShaderKind::Standard) : shader_(shader) {}

    common::Color color = common::Color::white();
    core::AssetRef<Texture> mainTexture;  // none: plain white
    common::Vec2 mainTextureScale{1, 1};    // texture repeats per unit of uv
    common::Vec2 mainTextureOffset{0, 0};
    common::Color emissionColor{0, 0, 0, 0};  // added after lighting (Standard)

    ShaderKind shader() const { return shader_; }
    const char* shaderName() const { return ShaderName(shader_); }
    void SetShader(ShaderKind s) { shader_ = s; }
    // Standard or Unlit with colour alpha below 1, and the sprite and particle shaders.
    bool isTransparent() const;

    static const char* ShaderName(ShaderKind s);
    static std::optional<ShaderKind> FindShader(std::string_view name);
    // A new material with the named shader; null when there is no such shader.
    static std::shared_ptr<Material> Create(std::string_view shaderName);
    // A new copy of a built-in material (see above); null when unknown.
    static std::shared_ptr<Material> Builtin(std::string_view name);

private:
    ShaderKind shader_;
};

}  // namespace engine::render

template <>
struct engine::core::AssetTraits<engine::render::Material> {
    static constexpr const char* kind = "material";
};
