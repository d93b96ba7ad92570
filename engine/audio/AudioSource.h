#pragma once
#include <memory>

#include "engine/audio/AudioClip.h"
#include "engine/audio/AudioSystem.h"
#include "engine/core/Component.h"
#include "engine/core/Reflection.h"

namespace engine::audio {

// Plays clips from its object. 2D (spatialBlend 0) sounds play at the listener;
// positional ones (1) at the object, fading with distance (inverse, from 1 m, clamped
// at 500 m); values between move the sound part of the way from the listener to the
// object. A source holds a voice of the world's pool only while it plays.
// In a world without an AudioSystem it keeps its settings and plays nothing.
class AudioSource final : public core::Component {
public:
    using ClipRef = core::AssetRef<AudioClip>;

    // Starts the clip on enable (the object's activation, or enabling the source).
    bool playOnAwake = true;

    const ClipRef& clip() const { return clip_; }
    // A different clip stops the one playing (not the one-shots).
    void SetClip(ClipRef clip);
    float volume() const { return volume_; }
    void SetVolume(float v);  // kept within 0..1
    float pitch() const { return pitch_; }
    void SetPitch(float p);  // kept within 0.01..3 (playback speed factor)
    bool loop() const { return loop_; }
    void SetLoop(bool on);
    float spatialBlend() const { return spatialBlend_; }
    void SetSpatialBlend(float blend);  // kept within 0..1
    bool bypassListenerEffects() const { return bypassListenerEffects_; }
    void SetBypassListenerEffects(bool on);
    bool mute() const { return mute_; }
    void SetMute(bool on);  // silent but still playing

    // Plays the clip from the start (or from SetTime's position), restarting it if it is
    // already playing: one source never layers its clip over itself.
    void Play();
    // Stops the clip and every one-shot of this source.
    void Stop();
    void Pause();
    void UnPause();
    // The clip is playing (not paused, not finished).
    bool isPlaying() const;
    // Plays `clip` once on a voice of its own, at volume x volumeScale; one-shots layer.
    void PlayOneShot(const ClipRef& clip, float volumeScale = 1);
    // Playback position of the clip in seconds; setting it while stopped sets where
    // the next Play starts.
    float time() const;
    void SetTime(float seconds);

    void OnEnable() override;
    void OnDisable() override;

private:
    AudioSystem* system() const;
    // Hands changed settings to the voices playing now.
    void Changed();

    ClipRef clip_;
    float volume_ = 1;
    float pitch_ = 1;
    bool loop_ = false;
    float spatialBlend_ = 0;
    bool bypassListenerEffects_ = false;
    bool mute_ = false;
    float startTime_ = 0;
    bool paused_ = false;
    VoiceId voice_;
};

}  // namespace engine::audio
