/*
 * Gives the object's audio source a random clip and pitch on waking. Enabling the source comes
 * last, so that playback starts with those values already set.
 */
#include "game/audio/RandomSfx.h"

#include "engine/core/World.h"
#include "engine/core/FieldCodecs.h"

namespace game::audio {

void RandomSfx::Awake() {
    auto* source = gameObject().GetComponent<engine::audio::AudioSource>();
    if (!source || sounds.empty()) return;
    auto& random = world().random();
    source->SetClip(sounds[static_cast<size_t>(random.Range(0, static_cast<int>(sounds.size()) - 1))]);
    source->playOnAwake = true;
    source->SetPitch(1 + random.Range(-0.3f, 0.1f));
    source->SetEnabled(true);
}

KINETIC_TYPE(RandomSfx, engine::core::Behaviour) { t.field("sounds", &RandomSfx::sounds); }

}  // namespace game::audio
