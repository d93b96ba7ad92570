#pragma once
#include "common/Color.h"
#include "engine/core/Component.h"
#include "engine/core/Reflection.h"
#include "engine/render/SkyMaterial.h"

namespace engine::core {
class World;
}

namespace engine::render {

enum class AmbientMode { Skybox, Flat };
enum class FogMode { Linear, Exponential, ExponentialSquared };

// The scene's sky, ambient light and fog: one per scene, on any object. Without one a
// scene has the day sky, ambient light from it and no fog.
class RenderSettings : public core::Component {
public:
    RenderSettings();

    core::AssetRef<SkyMaterial> skybox;  // default "sky:day"
    // Skybox: ambient light from the sky's colours (top above, ground below); Flat: ambientLight.
    AmbientMode ambientMode = AmbientMode::Skybox;
    common::Color ambientLight{0.4f, 0.4f, 0.45f, 1};
    float ambientIntensity = 1.0f;
    bool fog = false;
    FogMode fogMode = FogMode::ExponentialSquared;
    common::Color fogColor{0.5f, 0.55f, 0.6f, 1};
    float fogDensity = 0.01f;
    float fogStartDistance = 0;
    float fogEndDistance = 300;

    // The first active one, or null.
    static RenderSettings* Find(core::World& world);
    // The first active one; makes one on a new scene object when there is none.
    static RenderSettings& Of(core::World& world);

    void OnEnable() override;
    void OnDisable() override;
};

}  // namespace engine::render
