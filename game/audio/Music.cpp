#include "game/audio/Music.h"

#include "common/Mathf.h"
#include "engine/audio/AudioSource.h"
#include "engine/core/World.h"
#include "game/core/GameFloor.h"
#include "engine/core/FieldCodecs.h"

namespace game::audio {

void Music::Awake() {
    instance_ = this;
    music = gameObject().GetComponent<engine::audio::AudioSource>();
    if (music) music->SetVolume(0.04f);
    multiplier = 1;
    // The settings state hands its music value to the music player.
    settingsSub_ = game::core::GameFloor::Of(world()).settingsChanged.Listen(
        [this](game::core::Setting which, const game::core::SettingsValues& v) {
            if (which == game::core::Setting::Music) multiplier = v.music;
        });
}

void Music::Start() {
    // A settings state that started before this player has already told its value.
    const auto& settings = game::core::GameFloor::Of(world()).settings;
    if (settings.live) multiplier = settings.music;
}

void Music::Update() {
    desiredVolume = multiplier * (game::core::GameFloor::Of(world()).run.playing ? kPlayingVolume : kIdleVolume);
    // Frozen time (the pause) holds the volume: a zero step would spoil the velocity.
    if (!music || time().deltaTime <= 0) return;
    music->SetVolume(common::SmoothDamp(music->volume(), desiredVolume, vel, kSmoothTime, time().deltaTime));
}

void Music::OnDestroy() {
    settingsSub_.Reset();
    if (instance_ == this) instance_ = nullptr;
}

void Music::SetMusicVolume(float f) { multiplier = f; }

KINETIC_TYPE(Music, engine::core::Behaviour) {
    t.field("multiplier", &Music::multiplier);
    t.field("desiredVolume", &Music::desiredVolume);
    t.op("SetMusicVolume", &Music::SetMusicVolume);
}

}  // namespace game::audio
