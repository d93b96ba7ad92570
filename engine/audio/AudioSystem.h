#pragma once
#include <cstdint>
#include <memory>
#include <span>
#include <string>

#include "engine/core/Subsystem.h"

namespace engine::core {
class World;
}

namespace engine::audio {

class AudioClip;
class AudioListener;
class AudioSource;

struct AudioOptions {
    enum class Output {
        Auto,      // the default output device; a loopback device in headless worlds
        Device,    // the default output device (falls back to loopback when there is none)
        Loopback,  // mix into memory only (tests, benchmarks)
    };
    Output output = Output::Auto;
    int sampleRate = 48000;  // of the loopback mix
    int voices = 32;         // OpenAL sources in the pool shared by every AudioSource
    // Loopback: playback advances with each frame's real time, so that clips end and
    // voices return to the pool as on a device. Nobody hears such a mix, so none is made:
    // each voice keeps its own clock (position += frame time x pitch) and Render is off.
    // Off: playback only advances through Render.
    bool advanceWithFrames = true;
};

// A playing (or paused) voice of the pool handed to an AudioSource; stale once the voice
// has been returned or taken over by another sound.
struct VoiceId {
    int index = -1;
    std::uint32_t generation = 0;
};

// The audio of one world, on OpenAL Soft: a pool of voices, the listener and its
// effects (low-pass and distortion on the listener's object), the clip cache.
// Without an output device (or in a headless world) it plays into a loopback device
// nobody hears, and says so once in the log; clips still start, pause and end on time.
//
// Listener effects are EFX, applied per source that does not bypass them: a direct-path
// AL_FILTER_LOWPASS whose high-frequency gain is a two-pole low-pass's response (cutoff,
// Q) at 7 kHz, and an auxiliary send (gain = distortion level, through the same
// low-pass) into a slot with an EFX distortion (edge = level). The dry path stays at
// full level; the distorted band (around 3.6 kHz) is added on top.
class AudioSystem final : public core::Subsystem {
public:
    explicit AudioSystem(core::World& world, AudioOptions options = {});
    ~AudioSystem() override;
    AudioSystem(const AudioSystem&) = delete;
    AudioSystem& operator=(const AudioSystem&) = delete;

    // Master volume over every source, bypassing or not (the listener volume), 0..1.
    void SetListenerVolume(float volume);
    float listenerVolume() const;

    // No speaker hears this world (loopback mixing, or no OpenAL at all).
    bool silent() const;
    // Mixing into memory.
    bool loopback() const;
    int sampleRate() const;
    // Loopback without advanceWithFrames only: mixes out.size() / 2 interleaved stereo
    // frames and advances playback. False (and `out` untouched) otherwise.
    bool Render(std::span<float> out);

    // The clip "sound:NAME", read once per world. Null when the file is missing or
    // unreadable (an unreadable file is logged once).
    std::shared_ptr<AudioClip> LoadClip(const std::string& name);

    int voiceCount() const;        // size of the pool
    int activeVoiceCount() const;  // voices handed out (playing or paused)

    void OnLateFrame(core::World& world) override;
    // In the background nothing is heard: the listener falls silent, an output device
    // stops mixing and playback stands still until the game is back. Low memory drops
    // the clips nobody holds (and their buffers); they load again when asked for.
    void OnAppLifecycle(core::World& world, core::AppLifecycle what) override;
    // Between the app going into the background and its return.
    bool away() const;

private:
    friend class AudioSource;
    friend class AudioListener;

    // Used by AudioSource. A one-shot plays the clip once at the source's settings
    // times `volumeScale`; the main voice follows the source's loop flag.
    VoiceId Start(AudioSource& source, std::shared_ptr<const AudioClip> clip, bool oneShot, float volumeScale,
                  float startTime);
    // Restarts a voice from `startTime` with a (possibly new) clip; false if it is stale.
    bool Restart(VoiceId voice, std::shared_ptr<const AudioClip> clip, float startTime);
    void Stop(VoiceId voice);
    void StopAll(const AudioSource& source);
    void SetPaused(VoiceId voice, bool paused);
    bool IsPlaying(VoiceId voice) const;
    float PlaybackTime(VoiceId voice) const;
    void Seek(VoiceId voice, float seconds);
    // The source's settings changed: apply them to its voices now.
    void Refresh(const AudioSource& source);

    void AddListener(AudioListener& listener);
    void RemoveListener(AudioListener& listener);

    struct Impl;
    std::unique_ptr<Impl> impl_;
};

}  // namespace engine::audio
