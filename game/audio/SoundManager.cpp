/*
 * Keeps one sound object alive across scenes and plays music, clicks and level results on three
 * sources. A play call swaps the clip on its source and starts it, so sounds that share a source
 * replace one another. Separate calls read the stored volumes and apply them to the effects source
 * or to the listener. The manager registers itself with the game floor on waking and withdraws
 * when it is destroyed.
 */
#include "game/audio/SoundManager.h"

#include "engine/audio/AudioListener.h"
#include "engine/audio/AudioSystem.h"
#include "engine/core/World.h"
#include "engine/storage/SettingsStore.h"
#include "game/core/GameFloor.h"
#include "game/core/StoredKeys.h"
#include "engine/core/FieldCodecs.h"

namespace game::audio {

namespace keys = game::core::keys;

namespace {

// A source left unset in the scene makes this do nothing. The clip is set first so that Play
// starts the new one.
void PlayOn(engine::audio::AudioSource* source, const SoundManager::ClipRef& clip) {
    if (!source) return;
    source->SetClip(clip);
    source->Play();
}

}  // namespace

void SoundManager::Awake() {
    // A second manager removes its own object and returns before it touches the game floor or its
    // sources, so the first stays in charge.
    if (_SoundManager && _SoundManager != this) {
        world().Destroy(gameObject());
        return;
    }
    _SoundManager = this;
    world().DontDestroyOnLoad(gameObject());
    game::core::GameFloor::Of(world()).soundManager.SetIfEmpty(*this, *this);
    if (musicSource) {
        musicSource->playOnAwake = false;
        musicSource->SetLoop(true);
    }
    for (auto* s : {sfxSource.get(), levelFail_CompleteSource.get()})
        if (s) {
            s->playOnAwake = false;
            s->SetLoop(false);
        }
}

void SoundManager::OnDestroy() {
    // The end of a duplicate must leave the live manager's pointer and floor entry alone.
    if (_SoundManager != this) return;
    _SoundManager = nullptr;
    game::core::GameFloor::Of(world()).soundManager.Clear(*this);
}

void SoundManager::playMainMenuSounds() { PlayOn(musicSource.get(), mainMenuSound); }

void SoundManager::playMainMenuSounds(float temp) {
    playMainMenuSounds();
    // The volume stays on the music source, so later menu or gameplay music started without a
    // value plays at this level too.
    if (musicSource) musicSource->SetVolume(temp);
}

void SoundManager::stopMusic() {
    if (musicSource) musicSource->Stop();
}

void SoundManager::playGameplaySounds() { PlayOn(musicSource.get(), gamePlaySound); }

void SoundManager::playGameplaySounds(float temp) {
    playGameplaySounds();
    if (musicSource) musicSource->SetVolume(temp);
}

void SoundManager::playButtonClickSound() { PlayOn(sfxSource.get(), buttonClick); }
// Failure and completion share one source, so starting either takes over from the other.
void SoundManager::playLevelFailedSound() { PlayOn(levelFail_CompleteSource.get(), levelFailed); }
void SoundManager::playLevelCompleteSound() { PlayOn(levelFail_CompleteSource.get(), levelComplete); }

// The store is read only when this is called, so a newly stored value is not heard until the next
// call. Without a store the default applies.
void SoundManager::sfxVolume() {
    auto* store = world().Get<engine::storage::SettingsStore>();
    if (sfxSource) sfxSource->SetVolume(store ? store->GetFloat(keys::SFXVol, keys::SFXVolDefault) : keys::SFXVolDefault);
}

void SoundManager::changeVolume() {
    auto* store = world().Get<engine::storage::SettingsStore>();
    // Audio::AudioManager::MuteSounds sets this same listener volume to 0 or 1, so the later of
    // the two calls wins.
    if (auto* audio = world().Get<engine::audio::AudioSystem>())
        audio->SetListenerVolume(store ? store->GetFloat(keys::Vol, keys::VolDefault) : keys::VolDefault);
}

KINETIC_TYPE(SoundManager, engine::core::Behaviour) {
    t.field("mainMenuSound", &SoundManager::mainMenuSound);
    t.field("gamePlaySound", &SoundManager::gamePlaySound);
    t.field("buttonClick", &SoundManager::buttonClick);
    t.field("levelFailed", &SoundManager::levelFailed);
    t.field("levelComplete", &SoundManager::levelComplete);
    t.field("musicSource", &SoundManager::musicSource);
    t.field("sfxSource", &SoundManager::sfxSource);
    t.field("levelFail_CompleteSource", &SoundManager::levelFail_CompleteSource);
    t.field("CurrentAudioListener", &SoundManager::CurrentAudioListener);
    // The name is overloaded, and the cast picks the version without a parameter; the one that
    // takes a volume is not registered.
    t.op("playMainMenuSounds", static_cast<void (SoundManager::*)()>(&SoundManager::playMainMenuSounds));
    t.op("playGameplaySounds", static_cast<void (SoundManager::*)()>(&SoundManager::playGameplaySounds));
    t.op("playButtonClickSound", &SoundManager::playButtonClickSound);
    t.op("playLevelFailedSound", &SoundManager::playLevelFailedSound);
    t.op("playLevelCompleteSound", &SoundManager::playLevelCompleteSound);
    t.op("sfxVolume", &SoundManager::sfxVolume);
    t.op("changeVolume", &SoundManager::changeVolume);
}

}  // namespace game::audio
