#pragma once
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/Behaviour.h"
#include "engine/core/Object.h"
#include "engine/core/Event.h"
#include "game/audio/Sound.h"
#include "game/core/SettingsValues.h"

namespace engine::audio {
class AudioLowPassFilter;
}

namespace Audio {

// The scene's named sound effects. Each entry of the four lists gets its own audio
// source on this object when the registry is created; callers play entries by name
// (the first entry with that name) or pick a random variant of footsteps, wall-run
// landings and jumps. While `muted`, only the music entry "Song" still plays.
//
// Several registries can live at once (a scene's own and the persistent managers'):
// `Instance` is the newest live one, and when it goes the newest of those left takes
// over, so sound never stops on some route through the scenes. The live settings'
// mute (game floor) reaches every registry.
class AudioManager : public engine::core::Behaviour {
public:
    // The newest live registry; the next newest when that one goes.
    static inline AudioManager* Instance = nullptr;

    std::vector<Sound> sounds;
    std::vector<Sound> footsteps;
    std::vector<Sound> wallrun;
    std::vector<Sound> jumps;
    engine::core::Ref<engine::audio::AudioLowPassFilter> filter;  // scene wiring; nothing drives it
    float desiredFreq = 500;  // kept by SetFreq
    float velFreq = 0;
    float freqSpeed = 0.2f;
    bool muted = false;

    void Awake() override;
    void OnDestroy() override;

    // Starts (or restarts) the entry; nothing while muted unless it is "Song".
    void Play(const std::string& name);
    // Pitch 1 + a random amount in [-range, range], kept on the entry, then Play.
    void PlayPitched(const std::string& name, float range);
    // "Button" at pitch 0.8 +- 0.03.
    void PlayButton();
    // Stops the entry, muted or not.
    void Stop(const std::string& name);
    // Volume of the music entry "Song": 0, v, and 1.15 (heard as 1).
    void MuteMusic();
    void SetVolume(float v);
    void UnmuteMusic();
    // Listener volume 0 (or 1) and `muted` <- b.
    void MuteSounds(bool b);
    // A random variant; the pick runs over 0 .. count - 2, so with two or more variants
    // the last one is never played, and a single variant always is.
    void PlayFootStep();
    void PlayLanding();
    void PlayJump();
    void SetFreq(float freq);

    // The first entry of `sounds` with this name, or null.
    Sound* Find(std::string_view name);

private:
    void PlayVariant(std::vector<Sound>& variants);
    static inline std::vector<AudioManager*> live_;  // oldest first
    engine::core::Event<game::core::Setting, const game::core::SettingsValues&>::Subscription settingsSub_;
    void SetMusicVolume(float v);
};

}  // namespace Audio
