/*
 * Registers the low-pass filter's cutoff and resonance with reflection as plain fields;
 * AudioSystem bounds both when it reads them.
 */
#include "engine/audio/AudioLowPassFilter.h"

#include "engine/core/Reflection.h"
#include "engine/core/FieldCodecs.h"

namespace engine::audio {

KINETIC_TYPE(AudioLowPassFilter, engine::core::Component) {
    t.field("cutoffFrequency", &AudioLowPassFilter::cutoffFrequency);
    t.field("lowpassResonanceQ", &AudioLowPassFilter::lowpassResonanceQ);
}

}  // namespace engine::audio
