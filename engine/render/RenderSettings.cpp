/*
 * Registers the scene's sky, ambient and fog settings and finds the component that holds them.
 * Enabled settings join the world's renderer and leave it when disabled. Find() only looks, while
 * Of() may add an object to the world.
 */
#include "engine/render/RenderSettings.h"

#include "engine/render/RenderTracking.h"
#include "engine/core/FieldCodecs.h"

KINETIC_ENUM(engine::render::AmbientMode, {engine::render::AmbientMode::Skybox, "Skybox"},
             {engine::render::AmbientMode::Flat, "Flat"})
KINETIC_ENUM(engine::render::FogMode, {engine::render::FogMode::Linear, "Linear"},
             {engine::render::FogMode::Exponential, "Exponential"},
             {engine::render::FogMode::ExponentialSquared, "ExponentialSquared"})

namespace engine::render {

// Starts with the built-in day sky, so settings that name no skybox still have one.
RenderSettings::RenderSettings() : skybox("day", SkyMaterial::Builtin("day")) {}

RenderSettings* RenderSettings::Find(core::World& world) {
    return world.FirstActiveOfType<RenderSettings>();
}

// Use this for changing settings and Find() for reading them: a call on a world without active
// settings creates an object named "RenderSettings", which holds the header's defaults until
// changed.
RenderSettings& RenderSettings::Of(core::World& world) {
    if (RenderSettings* s = Find(world)) return *s;
    return world.CreateObject("RenderSettings").AddComponent<RenderSettings>();
}

void RenderSettings::OnEnable() { TrackWithRenderer(*this, true); }
void RenderSettings::OnDisable() { TrackWithRenderer(*this, false); }

KINETIC_TYPE(RenderSettings, engine::core::Component) {
    t.field("skybox", &RenderSettings::skybox);
    t.field("ambientMode", &RenderSettings::ambientMode);
    t.field("ambientLight", &RenderSettings::ambientLight);
    t.field("ambientIntensity", &RenderSettings::ambientIntensity);
    t.field("fog", &RenderSettings::fog);
    t.field("fogMode", &RenderSettings::fogMode);
    t.field("fogColor", &RenderSettings::fogColor);
    t.field("fogDensity", &RenderSettings::fogDensity);
    t.field("fogStartDistance", &RenderSettings::fogStartDistance);
    t.field("fogEndDistance", &RenderSettings::fogEndDistance);
}

}  // namespace engine::render
