#pragma once
#include "common/Color.h"
#include "engine/core/Component.h"

namespace engine::render {

enum class LightShadows { None, Hard, Soft };

// The sun: a directional light shining along its transform's forward axis. The first
// enabled one lights the scene; its shadows show at quality levels that have them.
class Light : public core::Component {
public:
    common::Color color = common::Color::white();
    float intensity = 1.0f;
    LightShadows shadows = LightShadows::Soft;
    float shadowStrength = 1.0f;  // 0..1: how dark a shadow gets

    void OnEnable() override;
    void OnDisable() override;
};

}  // namespace engine::render
