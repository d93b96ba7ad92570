#pragma once
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/Behaviour.h"
#include "engine/core/Object.h"
#include "game/audio/Sound.h"

namespace engine::audio {
class AudioLowPassFilter;
}

namespace Audio {

// The scene's named sound effects. Each entry of the four lists gets its own audio
// source on this object when the registry is created; callers play entries by name
// (the first entry with that name) or pick a random variant of footsteps, wall-run
// landings and jumps. While `muted`, only the music entry "Song" still plays.
class AudioManager : public engine::core::Behaviour {
public:
    // The scene's registry: set when it is created, cleared when that one goes.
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
    void SetMusicVolume(float v);
};

}  // namespace Audio
