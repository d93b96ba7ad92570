/*
 * Adds the volume to the world's renderer while it is enabled, removes it when disabled, and
 * registers its motion blur settings under their field names.
 */
#include "engine/render/PostProcessVolume.h"

#include "engine/render/RenderTracking.h"
#include "engine/core/FieldCodecs.h"

namespace engine::render {

void PostProcessVolume::OnEnable() { TrackWithRenderer(*this, true); }
void PostProcessVolume::OnDisable() { TrackWithRenderer(*this, false); }

KINETIC_TYPE(PostProcessVolume, engine::core::Component) {
    t.field("motionBlur", &PostProcessVolume::motionBlur);
    t.field("shutterAngle", &PostProcessVolume::shutterAngle);
    t.field("sampleCount", &PostProcessVolume::sampleCount);
}

}  // namespace engine::render
