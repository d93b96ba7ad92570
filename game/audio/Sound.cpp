/*
 * Registers the scene-set fields of a sound entry; `source` is left out, since the registry fills
 * it on waking.
 */
#include "game/audio/Sound.h"

#include "engine/audio/AudioSource.h"
#include "engine/core/FieldCodecs.h"

namespace Audio {

KINETIC_TYPE(Sound, void) {
    t.field("name", &Sound::name);
    t.field("clip", &Sound::clip);
    t.field("volume", &Sound::volume);
    t.field("pitch", &Sound::pitch);
    t.field("loop", &Sound::loop);
    t.field("bypass", &Sound::bypass);
}

}  // namespace Audio
