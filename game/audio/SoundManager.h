#pragma once
#include "engine/audio/AudioSource.h"
#include "engine/core/Behaviour.h"
#include "engine/core/Object.h"
#include "game/core/ISoundManager.h"

namespace engine::audio {
class AudioListener;
}

namespace game::audio {

// The one music and jingle player that lives across scene loads (the first created;
// later copies remove themselves at once): menu and level music on a looping source,
// the button click and the level-end jingles on two one-shot sources. Served on the
// game floor as its sound manager.
class SoundManager : public engine::core::Behaviour, public game::core::ISoundManager {
public:
    using ClipRef = engine::audio::AudioSource::ClipRef;

    static inline SoundManager* _SoundManager = nullptr;

    ClipRef mainMenuSound;
    ClipRef gamePlaySound;
    ClipRef buttonClick;
    ClipRef levelFailed;
    ClipRef levelComplete;
    engine::core::Ref<engine::audio::AudioSource> musicSource;
    engine::core::Ref<engine::audio::AudioSource> sfxSource;
    engine::core::Ref<engine::audio::AudioSource> levelFail_CompleteSource;
    engine::core::Ref<engine::audio::AudioListener> CurrentAudioListener;  // not used

    void Awake() override;
    void OnDestroy() override;

    void playMainMenuSounds();
    void playMainMenuSounds(float temp) override;
    void playGameplaySounds();
    void playGameplaySounds(float temp) override;
    void playButtonClickSound() override;
    void playLevelFailedSound() override;
    void playLevelCompleteSound() override;
    void stopMusic() override;
    // sfxSource volume <- stored "SFXVol" (default 1).
    void sfxVolume();
    // Listener volume <- stored "Vol" (default 1).
    void changeVolume();
};

}  // namespace game::audio
