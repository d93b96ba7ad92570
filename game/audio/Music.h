#pragma once
#include "engine/core/Behaviour.h"
#include "engine/core/Event.h"
#include "engine/core/Object.h"
#include "game/core/SettingsValues.h"

namespace engine::audio {
class AudioSource;
}

namespace game::audio {

// The music of the time-trial scenes, on the audio source of its object: quiet (0.016)
// while no run is on, full (0.6) while the player is playing, times the player's music
// setting, eased with a smooth time of 0.6 s of game time.
class Music : public engine::core::Behaviour {
public:
    static Music* Instance() { return instance_; }

    engine::core::Ref<engine::audio::AudioSource> music;
    float multiplier = 1;  // the music setting, 0..1
    float desiredVolume = 0;
    float vel = 0;

    static constexpr float kIdleVolume = 0.016f;
    static constexpr float kPlayingVolume = 0.6f;
    static constexpr float kSmoothTime = 0.6f;

    void Awake() override;
    void Start() override;
    void Update() override;
    void OnDestroy() override;

    void SetMusicVolume(float f);

private:
    static inline Music* instance_ = nullptr;
    engine::core::Event<game::core::Setting, const game::core::SettingsValues&>::Subscription settingsSub_;
};

}  // namespace game::audio
