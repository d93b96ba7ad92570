/*
 * Ties a slider to the audio listener's volume: Start copies the volume into the slider, and
 * VolumeCon copies the slider's value back.
 */
#include "game/settings/SetVolume.h"

#include "engine/audio/AudioSystem.h"
#include "engine/core/World.h"
#include "engine/ui/Slider.h"
#include "engine/core/FieldCodecs.h"

namespace game::settings {

void SetVolume::Start() {
    auto* audio = world().Get<engine::audio::AudioSystem>();
    // Skipping the notification keeps this first copy from coming back as a volume change.
    if (vol && audio) vol->SetValueWithoutNotify(audio->listenerVolume());
}

void SetVolume::VolumeCon() {
    auto* audio = world().Get<engine::audio::AudioSystem>();
    if (vol && audio) audio->SetListenerVolume(vol->value());
}

KINETIC_TYPE(SetVolume, engine::core::Behaviour) {
    t.field("vol", &SetVolume::vol);
    t.op("VolumeCon", &SetVolume::VolumeCon);
}

}  // namespace game::settings
