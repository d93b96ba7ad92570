/*
 * Exposes the light's settings to reflection by name and reports the light to the renderer's
 * tracking when it is enabled and disabled.
 */
#include "engine/render/Light.h"

#include "engine/render/RenderTracking.h"
#include "engine/core/FieldCodecs.h"

// A value added to the enum needs its text name here too.
KINETIC_ENUM(engine::render::LightShadows, {engine::render::LightShadows::None, "None"},
             {engine::render::LightShadows::Hard, "Hard"}, {engine::render::LightShadows::Soft, "Soft"})

namespace engine::render {

void Light::OnEnable() { TrackWithRenderer(*this, true); }
void Light::OnDisable() { TrackWithRenderer(*this, false); }

KINETIC_TYPE(Light, engine::core::Component) {
    t.field("color", &Light::color);
    t.field("intensity", &Light::intensity);
    t.field("shadows", &Light::shadows);
    t.field("shadowStrength", &Light::shadowStrength);
}

}  // namespace engine::render
