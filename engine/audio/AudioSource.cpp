/*
 * Keeps a source's settings and forwards playback to the world's AudioSystem, holding only a
 * VoiceId for its clip. Setters store the value, then refresh the voices already sounding, so a
 * change is heard without a restart. The id can go stale when its voice ends or is taken for
 * another sound; the system compares generations and ignores it then.
 */
#include "engine/audio/AudioSource.h"

#include <algorithm>

#include "engine/core/World.h"
#include "engine/core/FieldCodecs.h"

namespace engine::audio {

AudioSystem* AudioSource::system() const { return world().Get<AudioSystem>(); }

void AudioSource::Changed() {
    if (auto* s = system()) s->Refresh(*this);
}

void AudioSource::SetClip(ClipRef clip) {
    // Setting the same clip again leaves playback and the pause state alone.
    if (clip.get() != clip_.get()) {
        // Only the clip stops; one-shots of this source play on.
        if (auto* s = system()) s->Stop(voice_);
        voice_ = {};
        paused_ = false;
    }
    clip_ = std::move(clip);
}

void AudioSource::SetVolume(float v) {
    volume_ = std::clamp(v, 0.0f, 1.0f);
    Changed();
}

void AudioSource::SetPitch(float p) {
    pitch_ = std::clamp(p, 0.01f, 3.0f);
    Changed();
}

void AudioSource::SetLoop(bool on) {
    loop_ = on;
    Changed();
}

void AudioSource::SetSpatialBlend(float blend) {
    spatialBlend_ = std::clamp(blend, 0.0f, 1.0f);
    Changed();
}

void AudioSource::SetBypassListenerEffects(bool on) {
    bypassListenerEffects_ = on;
    Changed();
}

void AudioSource::SetMute(bool on) {
    mute_ = on;
    Changed();
}

void AudioSource::Play() {
    auto* s = system();
    if (!s || !clip_ || !isActiveAndEnabled()) return;
    paused_ = false;
    // One Play uses up the start position: a stored 2 s starts this Play at 2 s and the next one
    // at 0.
    const float start = std::exchange(startTime_, 0.0f);
    // Restart fails on a stale or empty id; only then is a new voice taken, so the clip does not
    // layer over itself.
    if (!s->Restart(voice_, clip_.shared(), start)) voice_ = s->Start(*this, clip_.shared(), false, 1, start);
}

void AudioSource::Stop() {
    paused_ = false;
    voice_ = {};
    // Finds voices by owner, so it needs no id and reaches the one-shots as well.
    if (auto* s = system()) s->StopAll(*this);
}

void AudioSource::Pause() {
    // A voice that has already finished is not marked paused, so a later UnPause has nothing to
    // resume.
    if (auto* s = system(); s && s->IsPlaying(voice_)) {
        s->SetPaused(voice_, true);
        paused_ = true;
    }
}

void AudioSource::UnPause() {
    if (!paused_) return;
    paused_ = false;
    if (auto* s = system()) s->SetPaused(voice_, false);
}

bool AudioSource::isPlaying() const {
    auto* s = system();
    return s && s->IsPlaying(voice_);
}

void AudioSource::PlayOneShot(const ClipRef& clip, float volumeScale) {
    auto* s = system();
    if (!s || !clip || !isActiveAndEnabled()) return;
    s->Start(*this, clip.shared(), true, std::max(volumeScale, 0.0f), 0);
}

float AudioSource::time() const {
    auto* s = system();
    return s && voice_.index >= 0 ? s->PlaybackTime(voice_) : startTime_;
}

void AudioSource::SetTime(float seconds) {
    seconds = std::max(seconds, 0.0f);
    auto* s = system();
    if (s && voice_.index >= 0) s->Seek(voice_, seconds);
    else startTime_ = seconds;
}

void AudioSource::OnEnable() {
    if (playOnAwake && clip_) Play();
}

void AudioSource::OnDisable() { Stop(); }

KINETIC_TYPE(AudioSource, engine::core::Component) {
    // Registered with their setters, so values set by name are bounded and reach playing voices
    // too.
    t.property<AudioSource::ClipRef>("clip", &AudioSource::clip, &AudioSource::SetClip);
    t.property<float>("volume", &AudioSource::volume, &AudioSource::SetVolume);
    t.property<float>("pitch", &AudioSource::pitch, &AudioSource::SetPitch);
    t.property<bool>("loop", &AudioSource::loop, &AudioSource::SetLoop);
    t.field("playOnAwake", &AudioSource::playOnAwake);
    t.property<float>("spatialBlend", &AudioSource::spatialBlend, &AudioSource::SetSpatialBlend);
    t.property<bool>("bypassListenerEffects", &AudioSource::bypassListenerEffects,
                     &AudioSource::SetBypassListenerEffects);
    t.property<bool>("mute", &AudioSource::mute, &AudioSource::SetMute);
    t.op("Play", &AudioSource::Play);
    t.op("Stop", &AudioSource::Stop);
    t.op("Pause", &AudioSource::Pause);
    t.op("UnPause", &AudioSource::UnPause);
}

}  // namespace engine::audio
