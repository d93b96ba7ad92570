/*
 * Plays sound entries through audio sources that Awake makes on the registry's own object. A play
 * call checks the mute flag, finds the entry by name or draws a variant, and starts its source, so
 * an entry is silent until Awake has run. Live registries share a static list that decides which
 * one Instance points to, while each has its own mute flag that follows changes of the settings.
 */
#include "game/audio/AudioManager.h"

#include "engine/audio/AudioLowPassFilter.h"
#include "engine/audio/AudioSource.h"
#include "engine/audio/AudioSystem.h"
#include "engine/core/World.h"
#include "game/core/GameFloor.h"
#include "engine/core/FieldCodecs.h"

namespace Audio {

namespace {
// The music entry: the one name that plays while muted, and the target of the music volume calls.
constexpr std::string_view kSong = "Song";
}  // namespace

void AudioManager::Awake() {
    Instance = this;
    live_.push_back(this);
    settingsSub_ = game::core::GameFloor::Of(world()).settingsChanged.Listen(
        [this](game::core::Setting which, const game::core::SettingsValues& v) {
            if (which == game::core::Setting::Muted) muted = v.muted;
        });
    // Going through pointers to the lists stores each source in the real entry. Looping over
    // copies would leave the entries without a source, and the play calls would skip them.
    for (auto* list : {&sounds, &footsteps, &wallrun, &jumps})
        for (Sound& s : *list) {
            auto& source = gameObject().AddComponent<engine::audio::AudioSource>();
            source.playOnAwake = false;
            source.SetClip(s.clip);
            source.SetLoop(s.loop);
            source.SetVolume(s.volume);
            source.SetPitch(s.pitch);
            source.SetBypassListenerEffects(s.bypass);
            s.source = &source;
        }
}

void AudioManager::OnDestroy() {
    // Leaving the list first keeps back() from returning this object. With A, B and C live in that
    // order, destroying C makes B the Instance, while destroying A leaves C in place.
    std::erase(live_, this);
    settingsSub_.Reset();
    if (Instance == this) Instance = live_.empty() ? nullptr : live_.back();
}

// The result points into the vector, so it must not be kept across a change to the size of
// `sounds`.
Sound* AudioManager::Find(std::string_view name) {
    for (Sound& s : sounds)
        if (s.name == name) return &s;
    return nullptr;
}

void AudioManager::Play(const std::string& name) {
    if (muted && name != kSong) return;
    if (Sound* s = Find(name); s && s->source) s->source->Play();
}

void AudioManager::PlayPitched(const std::string& name, float range) {
    // Unlike Play, this makes no exception for the song, and a muted call leaves the entry's pitch
    // as it was.
    if (muted) return;
    if (Sound* s = Find(name)) {
        // A range of 0.1 gives a pitch between 0.9 and 1.1, which a later plain Play of the same
        // entry will still use.
        s->pitch = 1 + world().random().Range(-range, range);
        if (s->source) s->source->SetPitch(s->pitch);
    }
    Play(name);
}

void AudioManager::PlayButton() {
    if (muted) return;
    if (Sound* s = Find("Button")) {
        s->pitch = 0.8f + world().random().Range(-0.03f, 0.03f);
        if (s->source) s->source->SetPitch(s->pitch);
    }
    Play("Button");
}

void AudioManager::Stop(const std::string& name) {
    if (Sound* s = Find(name); s && s->source) s->source->Stop();
}

void AudioManager::SetMusicVolume(float v) {
    if (Sound* s = Find(kSong)) {
        s->volume = v;
        if (s->source) s->source->SetVolume(v);
    }
}

void AudioManager::MuteMusic() { SetMusicVolume(0); }
void AudioManager::SetVolume(float v) { SetMusicVolume(v); }
void AudioManager::UnmuteMusic() { SetMusicVolume(1.15f); }

void AudioManager::MuteSounds(bool b) {
    // The listener volume belongs to the world's audio system and so also covers sources outside
    // this registry, while the flag below holds back new plays in this one only.
    if (auto* audio = world().Get<engine::audio::AudioSystem>()) audio->SetListenerVolume(b ? 0.0f : 1.0f);
    muted = b;
}

void AudioManager::PlayVariant(std::vector<Sound>& variants) {
    // The empty check has to come before the pick, which would otherwise index into an empty
    // vector.
    if (muted || variants.empty()) return;
    Sound& s = variants[static_cast<size_t>(world().random().Range(0, static_cast<int>(variants.size()) - 1))];
    if (s.source) s.source->Play();
}

void AudioManager::PlayFootStep() { PlayVariant(footsteps); }
void AudioManager::PlayLanding() { PlayVariant(wallrun); }
void AudioManager::PlayJump() { PlayVariant(jumps); }

void AudioManager::SetFreq(float freq) { desiredFreq = freq; }

KINETIC_TYPE(AudioManager, engine::core::Behaviour) {
    t.field("sounds", &AudioManager::sounds);
    t.field("footsteps", &AudioManager::footsteps);
    t.field("wallrun", &AudioManager::wallrun);
    t.field("jumps", &AudioManager::jumps);
    t.field("filter", &AudioManager::filter);
    t.field("desiredFreq", &AudioManager::desiredFreq);
    t.field("velFreq", &AudioManager::velFreq);
    t.field("freqSpeed", &AudioManager::freqSpeed);
    t.field("muted", &AudioManager::muted);
    t.op("Play", &AudioManager::Play);
    t.op("PlayButton", &AudioManager::PlayButton);
    t.op("Stop", &AudioManager::Stop);
    t.op("MuteMusic", &AudioManager::MuteMusic);
    t.op("SetVolume", &AudioManager::SetVolume);
    t.op("UnmuteMusic", &AudioManager::UnmuteMusic);
    t.op("MuteSounds", &AudioManager::MuteSounds);
    t.op("PlayFootStep", &AudioManager::PlayFootStep);
    t.op("PlayLanding", &AudioManager::PlayLanding);
    t.op("PlayJump", &AudioManager::PlayJump);
    t.op("SetFreq", &AudioManager::SetFreq);
}

}  // namespace Audio
