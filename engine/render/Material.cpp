/*
 * Maps shader and material names to Material objects. FindShader and ShaderName translate through
 * one table, Create builds a plain material from a shader name, and Builtin adds the ready-made
 * names with their textures. The "material" asset kind resolves through Builtin, so each lookup
 * yields a new object and an unknown name yields null.
 */
#include "engine/render/Material.h"

#include "engine/core/World.h"

namespace engine::render {

namespace {
struct ShaderEntry {
    ShaderKind kind;
    const char* name;
};
// Each ShaderKind needs a row; one without would be reported as "Standard" by ShaderName and could
// not be found by name.
constexpr ShaderEntry kShaders[] = {
    {ShaderKind::Standard, "Standard"},
    {ShaderKind::Unlit, "Unlit"},
    {ShaderKind::SpritesDefault, "Sprites/Default"},
    {ShaderKind::ParticlesAdditive, "Particles/Additive"},
};

core::AssetRef<Texture> BuiltinTexture(const char* name) { return {name, Texture::Builtin(name)}; }
}  // namespace

const char* Material::ShaderName(ShaderKind s) {
    for (auto& e : kShaders)
        if (e.kind == s) return e.name;
    return "Standard";
}

std::optional<ShaderKind> Material::FindShader(std::string_view name) {
    for (auto& e : kShaders)
        if (name == e.name) return e.kind;
    return std::nullopt;
}

bool Material::isTransparent() const {
    // The limit sits just under 1, so for the other shaders an alpha of 0.9995 still counts as
    // opaque while 0.99 does not.
    return shader_ == ShaderKind::SpritesDefault || shader_ == ShaderKind::ParticlesAdditive || color.a < 0.999f;
}

std::shared_ptr<Material> Material::Create(std::string_view shaderName) {
    auto kind = FindShader(shaderName);
    return kind ? std::make_shared<Material>(*kind) : nullptr;
}

std::shared_ptr<Material> Material::Builtin(std::string_view name) {
    // Shader names are tried first and matching is case-sensitive: "Unlit" ends here, "unlit"
    // falls through to the list below.
    if (auto m = Create(name)) return m;
    auto textured = [](ShaderKind shader, const char* texture) {
        auto m = std::make_shared<Material>(shader);
        m->mainTexture = BuiltinTexture(texture);
        return m;
    };
    if (name == "default") return std::make_shared<Material>(ShaderKind::Standard);
    if (name == "grid") return textured(ShaderKind::Standard, "grid");
    if (name == "checker") return textured(ShaderKind::Standard, "checker");
    if (name == "unlit") return std::make_shared<Material>(ShaderKind::Unlit);
    if (name == "sprite") return std::make_shared<Material>(ShaderKind::SpritesDefault);
    if (name == "particle") return textured(ShaderKind::SpritesDefault, "circle");
    if (name == "additive") return textured(ShaderKind::ParticlesAdditive, "circle");
    return nullptr;
}

namespace {
const bool kMaterialKind = [] {
    core::RegisterAssetKind("material", [](core::World&, const std::string& name) -> std::shared_ptr<void> {
        return Material::Builtin(name);
    });
    return true;
}();
}  // namespace

}  // namespace engine::render
