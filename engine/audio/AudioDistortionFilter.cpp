/*
 * Makes the distortion filter's level reachable by name through the engine's reflection.
 */
#include "engine/audio/AudioDistortionFilter.h"

#include "engine/core/Reflection.h"
#include "engine/core/FieldCodecs.h"

namespace engine::audio {

KINETIC_TYPE(AudioDistortionFilter, engine::core::Component) {
    t.field("distortionLevel", &AudioDistortionFilter::distortionLevel);
}

}  // namespace engine::audio
