/*
 * Enrols the listener with its world's AudioSystem while it is enabled and withdraws it on
 * disable; in a world without one, neither does anything.
 */
#include "engine/audio/AudioListener.h"

#include "engine/audio/AudioSystem.h"
#include "engine/core/Reflection.h"
#include "engine/core/World.h"
#include "engine/core/FieldCodecs.h"

namespace engine::audio {

void AudioListener::OnEnable() {
    if (auto* s = world().Get<AudioSystem>()) s->AddListener(*this);
}

void AudioListener::OnDisable() {
    if (auto* s = world().Get<AudioSystem>()) s->RemoveListener(*this);
}

KINETIC_TYPE(AudioListener, engine::core::Component) {}

}  // namespace engine::audio
