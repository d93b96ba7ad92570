/*
 * Plays the world's sounds on a pool of OpenAL sources, falling back to a loopback device when no
 * output opens. Start acquires a voice and hands it to Restart, which attaches the clip's buffer,
 * applies the settings and plays. Each late frame then reads the listener's filters again, sends
 * changed settings, releases finished voices and deletes buffers whose clips are gone. A voice is
 * named by index and generation, so an old id stops matching once its voice is released. AL calls
 * act on the current context, so Bind must come before them; without a device it returns false and
 * the callers give up.
 */
#include "engine/audio/AudioSystem.h"

#include <algorithm>
#include <cmath>
#include <map>
#include <tuple>
#include <unordered_map>
#include <vector>

#include "engine/audio/AudioClip.h"
#include "engine/audio/AudioDeviceImpl.h"
#include "engine/audio/AudioDistortionFilter.h"
#include "engine/audio/AudioListener.h"
#include "engine/audio/AudioLowPassFilter.h"
#include "engine/audio/AudioSource.h"
#include "engine/core/World.h"

namespace engine::audio {

namespace {

constexpr float kReferenceDistance = 1;  // full volume up to here (m)
constexpr float kMaxDistance = 500;      // no further fading beyond (m)
// OpenAL Soft's low-pass takes one number, its gain at high frequencies (a shelf
// referenced to 5 kHz). We give it a true two-pole low-pass's response at 7 kHz: then
// white noise keeps about the level the true filter would leave (measured through the
// loopback device: cutoff 400 Hz keeps 0.12 of it, ideal 0.14; 1980 Hz 0.26 vs 0.30;
// 5000 Hz 0.52 vs 0.48).
constexpr float kShelfMatchHz = 7000;

// Magnitude of a two-pole low-pass (cutoff, resonance q) at `hz`, kept within 0..1.
float LowPassGain(float cutoff, float q, float hz) {
    // The floors here and on q keep both divisions finite for zero or negative settings.
    const float r = hz / std::max(cutoff, 10.0f);
    const float k = 1 / std::max(q, 0.1f);
    // With the default cutoff 5000 and q 1, at 7000 Hz: r = 1.4 and k = 1, so m = 1 / sqrt(0.92 +
    // 1.96), about 0.59.
    const float m = 1 / std::sqrt((1 - r * r) * (1 - r * r) + (k * r) * (k * r));
    // A resonant peak can exceed 1 (q = 2 gives 2 right at the cutoff), but an EFX low-pass gain
    // cannot go above 1.
    return std::clamp(m, 0.0f, 1.0f);
}

// What the listener's filters do to the sources that do not bypass them.
struct ListenerEffects {
    bool active = false;
    float gainHF = 1;  // direct and send path
    // ReadEffects leaves this at 1: the distorted signal is added to the direct sound and replaces
    // none of it.
    float dry = 1;
    float wet = 0;         // share sent through the distortion
    float edge = 0;        // distortion edge
    float cutoff = 24000;  // Hz, the distortion's own low-pass
    // Lets UpdateEffects tell an unchanged frame from a changed one with a single comparison, so
    // new fields take part by themselves.
    bool operator==(const ListenerEffects&) const = default;
};

// What a voice last handed to OpenAL, so unchanged settings cost no calls.
struct Applied {
    // These starting values lie outside what a source can ask for, so the first Apply of a new use
    // sends each setting.
    float gain = -1, pitch = -1;
    int looping = -1, spatialize = -1;
    ALfloat position[3] = {1e30f, 0, 0};
    std::uint64_t effectsVersion = 0;  // 0: never applied
    bool bypass = false;
};

// One pooled AL source and its current use. The AL source lives as long as the pool, while clip,
// owner and applied belong to a single use: Release drops the first two and Start resets the last.
struct Voice {
    ALuint source = 0;
    // Raised at each release. An id carries the value from its start, which is how ids of earlier
    // uses are told apart.
    std::uint32_t generation = 1;
    bool active = false;
    bool oneShot = false;
    float volumeScale = 1;
    std::uint64_t order = 0;  // when it started (stealing takes the oldest)
    core::Ref<AudioSource> owner;
    // Keeps the clip alive while the voice uses it, so SweepBuffers cannot find its buffer
    // expired.
    std::shared_ptr<const AudioClip> clip;
    Applied applied;
    // Clocked playback (a loopback nobody mixes): where the clip is, and whether it is held.
    double clock = 0;
    bool held = false;
};

// The weak pointer does not keep the clip in memory, and it tells a living clip from a later one
// allocated at the same address.
struct Buffer {
    std::weak_ptr<const AudioClip> clip;
    ALuint id = 0;
};

}  // namespace

struct AudioSystem::Impl {
    core::World& world;
    AudioOptions options;
    std::unique_ptr<AudioDevice> device;
    std::vector<Voice> voices;
    std::unordered_map<const AudioClip*, Buffer> buffers;
    std::map<std::string, std::shared_ptr<AudioClip>, std::less<>> clips;
    // In order of enabling; the last one alive is the one heard.
    std::vector<core::Ref<AudioListener>> listeners;
    float listenerVolume = 1;
    bool away = false;  // the app is in the background
    std::uint64_t nextOrder = 1;

    // EFX objects (0 without EFX).
    ALuint directFilter = 0, sendFilter = 0, slot = 0, distortion = 0;
    ListenerEffects effects;
    // Starts above the 0 of a fresh Applied, so a new voice gets its filter state on the first
    // Apply.
    std::uint64_t effectsVersion = 1;

    Impl(core::World& w, AudioOptions o) : world(w), options(o) {}

    bool ok() const { return device != nullptr; }
    // A loopback that advances with the frames is never mixed: the voices' own clocks
    // stand in for OpenAL's playback position and state.
    bool clocked() const {
        return device && device->kind() == AudioDevice::Kind::Loopback && options.advanceWithFrames;
    }
    // Makes the device current for the AL calls that follow; false without one.
    bool Bind() const {
        if (device) device->Bind();
        return device != nullptr;
    }

    Voice* Get(VoiceId id) {
        if (id.index < 0 || id.index >= static_cast<int>(voices.size())) return nullptr;
        Voice& v = voices[static_cast<size_t>(id.index)];
        // Both tests are needed: a free voice fails the first, a reused one the second. An id with
        // generation 5 stops matching when Release makes it 6.
        return v.active && v.generation == id.generation ? &v : nullptr;
    }

    // Needs an active voice, because the clocked branch reads the clip and Release drops it.
    ALint State(const Voice& v) const {
        if (clocked()) {
            if (v.held) return AL_PAUSED;
            // A loop does not end by itself. Otherwise a 2 s clip plays at clock 1.9 and is
            // stopped at 2.0, after which Reap frees the voice.
            return v.applied.looping == 1 || v.clock < v.clip->length() ? AL_PLAYING : AL_STOPPED;
        }
        ALint state = AL_STOPPED;
        alGetSourcei(v.source, AL_SOURCE_STATE, &state);
        return state;
    }

    // Clocked playback: every voice that plays moves on by `seconds` at its pitch.
    void AdvanceClocks(double seconds) {
        for (Voice& v : voices) {
            if (!v.active || v.held) continue;
            const double length = v.clip->length();
            // The clock counts clip seconds, not real ones: 0.5 s at pitch 2 moves it by 1 s. The
            // pitch is the one Apply last sent, so Apply must have run before.
            v.clock += seconds * static_cast<double>(v.applied.pitch);
            // Wraps a loop and keeps the remainder: 3.1 s in a 3 s clip becomes about 0.1. Zero
            // length is left out because fmod by 0 gives NaN.
            if (v.applied.looping == 1 && length > 0) v.clock = std::fmod(v.clock, length);
        }
    }

    // Returns the clip's AL buffer, uploading the samples on first use; further voices with the
    // same clip share it. The address alone is no proof of a match, so the weak pointer must still
    // lock to this very clip.
    ALuint BufferFor(const std::shared_ptr<const AudioClip>& clip) {
        auto it = buffers.find(clip.get());
        if (it != buffers.end() && it->second.clip.lock() == clip) return it->second.id;
        if (it != buffers.end()) alDeleteBuffers(1, &it->second.id);  // a dead clip's address, reused
        // 16-bit is what the assets hold; it halves OpenAL's copy.
        std::vector<ALshort> pcm(clip->samples().size());
        // Clamping before scaling keeps the result within 16 bits: 0.5 becomes 16384, and 1.7
        // counts as 1 and becomes 32767.
        for (size_t i = 0; i < pcm.size(); ++i)
            pcm[i] = static_cast<ALshort>(std::lround(std::clamp(clip->samples()[i], -1.0f, 1.0f) * 32767.0f));
        ALuint id = 0;
        alGenBuffers(1, &id);
        // OpenAL copies the data during this call, so pcm may go out of scope afterwards.
        alBufferData(id, clip->channels() == 2 ? AL_FORMAT_STEREO16 : AL_FORMAT_MONO16, pcm.data(),
                     static_cast<ALsizei>(pcm.size() * sizeof(ALshort)), clip->rate());
        buffers[clip.get()] = {clip, id};
        return id;
    }

    // Being away mutes the output without touching listenerVolume, so the same level returns with
    // the app.
    void ApplyListenerGain() const { alListenerf(AL_GAIN, away ? 0.0f : listenerVolume); }

    // Deletes the buffers of clips that are gone. A voice holds its clip until Release has
    // detached the buffer, so an expired entry is no longer attached to a voice, and OpenAL
    // refuses to delete attached buffers.
    void SweepBuffers() {
        for (auto it = buffers.begin(); it != buffers.end();) {
            if (it->second.clip.expired()) {
                alDeleteBuffers(1, &it->second.id);
                it = buffers.erase(it);
            } else {
                ++it;
            }
        }
    }

    // Drops dead references from the end until a living listener is last. Dead ones further down
    // stay until they reach the end or RemoveListener clears them.
    AudioListener* Listener() {
        while (!listeners.empty() && !listeners.back()) listeners.pop_back();
        return listeners.empty() ? nullptr : listeners.back().get();
    }

    ListenerEffects ReadEffects() {
        ListenerEffects e;
        AudioListener* l = Listener();
        // Without a listener or EFX the defaults stand, which means no filtering and nothing sent.
        if (!l || !directFilter) return e;
        auto* lp = l->GetComponent<AudioLowPassFilter>();
        auto* dist = l->GetComponent<AudioDistortionFilter>();
        // A disabled filter counts as absent, so switching it off takes effect at the next update.
        if (lp && !lp->enabled()) lp = nullptr;
        if (dist && !dist->enabled()) dist = nullptr;
        if (lp) {
            e.gainHF = LowPassGain(lp->cutoffFrequency, lp->lowpassResonanceQ, kShelfMatchHz);
            // 80 and 24000 are the limits EFX sets for the distortion's own low-pass.
            e.cutoff = std::clamp(lp->cutoffFrequency, 80.0f, 24000.0f);
        }
        const float level = dist ? std::clamp(dist->distortionLevel, 0.0f, 1.0f) : 0.0f;
        e.wet = level;
        e.edge = level;
        // A low-pass counts whatever its cutoff, while a distortion at level 0 counts as none.
        e.active = lp || level > 0;
        return e;
    }

    void UpdateEffects() {
        const ListenerEffects e = ReadEffects();
        if (e == effects) return;
        effects = e;
        // A source takes a copy of a filter's values when the filter is attached, so changing the
        // filter is not enough. The new version makes Apply attach it again on each voice.
        ++effectsVersion;
        if (!directFilter) return;
        device->alFilterf(directFilter, AL_LOWPASS_GAIN, e.dry);
        device->alFilterf(directFilter, AL_LOWPASS_GAINHF, e.gainHF);
        device->alFilterf(sendFilter, AL_LOWPASS_GAIN, e.wet);
        device->alFilterf(sendFilter, AL_LOWPASS_GAINHF, e.gainHF);
        device->alEffectf(distortion, AL_DISTORTION_EDGE, e.edge);
        device->alEffectf(distortion, AL_DISTORTION_LOWPASS_CUTOFF, e.cutoff);
        // A slot keeps a copy of its effect: hand it over again.
        device->alAuxiliaryEffectSloti(slot, AL_EFFECTSLOT_EFFECT, static_cast<ALint>(distortion));
    }

    // Where a source is heard, in OpenAL's listener-relative frame (right-handed, -Z ahead).
    void Position(const AudioSource& s, ALfloat out[3]) {
        out[0] = out[1] = out[2] = 0;
        // The origin is the listener itself, so a 2D sound has neither direction nor fading.
        if (s.spatialBlend() <= 0) return;
        common::Vec3 rel = s.transform().position();
        // With no listener, the world's origin and axes stand in for the ears.
        if (AudioListener* l = Listener()) {
            const auto& t = l->transform();
            rel = t.rotation().inverse() * (rel - t.position());
        }
        // Scaling the offset moves the sound toward the listener, so it fades less too: an object
        // 10 m away at blend 0.5 is heard as if at 5 m.
        rel *= s.spatialBlend();
        out[0] = rel.x;
        out[1] = rel.y;
        // The engine looks along +Z and OpenAL along -Z, so a sound 5 m ahead goes out as z = -5.
        out[2] = -rel.z;
    }

    // Hands the owner's current settings to OpenAL (only what changed).
    void Apply(Voice& v) {
        const AudioSource* s = v.owner.get();
        // A voice whose owner is gone keeps its last settings until Reap releases it.
        if (!s) return;
        Applied& a = v.applied;
        // Mute is only a gain of 0: the voice plays on and its position keeps moving.
        const float gain = s->mute() ? 0 : s->volume() * v.volumeScale;
        // The assignment inside the call records the value as it is sent; the lines below work the
        // same way.
        if (gain != a.gain) alSourcef(v.source, AL_GAIN, a.gain = gain);
        if (s->pitch() != a.pitch) alSourcef(v.source, AL_PITCH, a.pitch = s->pitch());
        // One-shots ignore the loop setting. A looping one would not reach the stopped state by
        // which Reap frees it.
        const int looping = !v.oneShot && s->loop();
        if (looping != a.looping) alSourcei(v.source, AL_LOOPING, a.looping = looping);
        // By default OpenAL Soft positions mono sounds only. Setting this outright makes stereo
        // clips positional too, and switches positioning off for 2D sounds.
        const int spatialize = s->spatialBlend() > 0;
        if (device->hasSpatialize() && spatialize != a.spatialize)
            alSourcei(v.source, AL_SOURCE_SPATIALIZE_SOFT, a.spatialize = spatialize);
        ALfloat p[3];
        Position(*s, p);
        if (!std::equal(p, p + 3, a.position)) {
            std::copy(p, p + 3, a.position);
            alSourcefv(v.source, AL_POSITION, p);
        }
        // Attached again when the shared filters changed or this source switched its bypass; both
        // are remembered so that other frames cost no calls.
        if (directFilter && (a.effectsVersion != effectsVersion || a.bypass != s->bypassListenerEffects())) {
            a.effectsVersion = effectsVersion;
            a.bypass = s->bypassListenerEffects();
            // The direct filter shapes the dry path, while the send feeds the distortion slot. A
            // bypassing source has both detached, which also undoes what an earlier state left on
            // it.
            const bool filtered = effects.active && !a.bypass;
            alSourcei(v.source, AL_DIRECT_FILTER, filtered ? static_cast<ALint>(directFilter) : AL_FILTER_NULL);
            if (filtered && effects.wet > 0)
                alSource3i(v.source, AL_AUXILIARY_SEND_FILTER, static_cast<ALint>(slot), 0,
                           static_cast<ALint>(sendFilter));
            else
                alSource3i(v.source, AL_AUXILIARY_SEND_FILTER, AL_EFFECTSLOT_NULL, 0, AL_FILTER_NULL);
        }
    }

    // Ends one use of the voice and returns it to the pool. The stop comes first because OpenAL
    // does not let a playing or paused source change its buffer; detaching lets the buffer be
    // deleted later. The raised generation makes ids still held by a source fail in Get.
    void Release(Voice& v) {
        alSourceStop(v.source);
        alSourcei(v.source, AL_BUFFER, 0);
        v.active = false;
        v.clip.reset();
        v.owner = nullptr;
        ++v.generation;
    }

    // A free voice, or the one that is missed least: one-shots before loops, then the
    // quietest, then the oldest.
    Voice* Acquire() {
        for (Voice& v : voices)
            if (!v.active) return &v;
        Voice* victim = nullptr;
        // Tuples compare from left to right and false sorts before true. A one-shot at gain 0.8 is
        // thus taken before a loop at 0.1; among non-loops 0.2 goes before 0.5, and the lower
        // order decides between equals.
        auto rank = [](const Voice& v) {
            return std::make_tuple(!v.oneShot && v.applied.looping == 1, v.applied.gain, v.order);
        };
        for (Voice& v : voices)
            if (!victim || rank(v) < rank(*victim)) victim = &v;
        // Releasing here raises the generation, so the previous holder's id cannot control the
        // sound that comes next. The result is null only when the pool is empty.
        if (victim) Release(*victim);
        return victim;
    }

    // Frees voices that ended or lost their owner, the latter even while looping or paused. A
    // paused voice with a living owner keeps its place.
    void Reap() {
        for (Voice& v : voices)
            if (v.active && (!v.owner || State(v) == AL_STOPPED)) Release(v);
    }
};

// Opens the device, then makes the voices and the EFX objects. If no device opens, the constructor
// returns early with an empty pool, and Start hands out empty ids from then on.
AudioSystem::AudioSystem(core::World& world, AudioOptions options)
    : impl_(std::make_unique<Impl>(world, options)) {
    Impl& m = *impl_;
    const bool wantLoopback = options.output == AudioOptions::Output::Loopback ||
                              (options.output == AudioOptions::Output::Auto && world.config().headless);
    std::string why;
    if (!wantLoopback) m.device = AudioDevice::Open(AudioDevice::Kind::Output, options.sampleRate, &why);
    // Reached both when loopback was wanted and when the output failed to open; in the second case
    // `why` still holds the output's error for the log.
    if (!m.device) {
        std::string loopbackError;
        m.device = AudioDevice::Open(AudioDevice::Kind::Loopback, options.sampleRate, &loopbackError);
        const std::string reason = options.output == AudioOptions::Output::Loopback ? "loopback requested"
                                   : wantLoopback                                  ? "headless world"
                                                                                   : why;
        if (m.device)
            world.log().Line(std::string("audio: silent, ") +
                             (m.clocked() ? "clips timed by the frames, nothing mixed (" : "mixing into memory (") +
                             reason + ")");
        else
            world.log().Line("audio: no sound at all (" + reason + "; loopback: " + loopbackError + ")");
    }
    if (!m.Bind()) return;
    alDistanceModel(AL_INVERSE_DISTANCE_CLAMPED);
    m.voices.resize(static_cast<size_t>(std::max(options.voices, 1)));
    for (Voice& v : m.voices) {
        alGenSources(1, &v.source);
        // Position already computes listener-relative coordinates, so OpenAL's own listener stays
        // at the origin and is not moved.
        alSourcei(v.source, AL_SOURCE_RELATIVE, AL_TRUE);
        alSourcef(v.source, AL_REFERENCE_DISTANCE, kReferenceDistance);
        alSourcef(v.source, AL_MAX_DISTANCE, kMaxDistance);
    }
    // OpenAL keeps the first error until it is asked, so one check after the loop covers all the
    // sources.
    if (alGetError() != AL_NO_ERROR) {
        // Fewer sources than asked for: keep the ones that exist.
        std::erase_if(m.voices, [](const Voice& v) { return !alIsSource(v.source); });
        world.log().Line("audio: only " + std::to_string(m.voices.size()) + " of " + std::to_string(options.voices) +
                         " voices could be made");
    }

    if (m.device->hasEfx()) {
        AudioDevice& d = *m.device;
        d.alGenFilters(1, &m.directFilter);
        d.alGenFilters(1, &m.sendFilter);
        d.alFilteri(m.directFilter, AL_FILTER_TYPE, AL_FILTER_LOWPASS);
        d.alFilteri(m.sendFilter, AL_FILTER_TYPE, AL_FILTER_LOWPASS);
        d.alGenEffects(1, &m.distortion);
        d.alEffecti(m.distortion, AL_EFFECT_TYPE, AL_EFFECT_DISTORTION);
        // Full level: the send gain sets how much is heard. The band of the distorted
        // signal stays at EFX's default (3.6 kHz centre and width): the grit sits above
        // the fundamentals of most sounds, which matters because OpenAL Soft's shaper
        // inverts the polarity and would otherwise cancel part of the dry signal.
        d.alEffectf(m.distortion, AL_DISTORTION_GAIN, AL_DISTORTION_MAX_GAIN);
        d.alGenAuxiliaryEffectSlots(1, &m.slot);
        d.alAuxiliaryEffectSloti(m.slot, AL_EFFECTSLOT_EFFECT, static_cast<ALint>(m.distortion));
        if (alGetError() != AL_NO_ERROR) world.log().Line("audio: EFX objects could not be made; no listener effects");
    } else {
        world.log().Line("audio: no EFX; low-pass and distortion filters are off");
    }
}

// Sources go first: OpenAL refuses to delete a buffer or an effect slot that a source still uses.
// The device itself goes later, with impl_, so its context is there for these calls.
AudioSystem::~AudioSystem() {
    Impl& m = *impl_;
    if (!m.Bind()) return;
    for (Voice& v : m.voices) {
        alSourceStop(v.source);
        alSourcei(v.source, AL_BUFFER, 0);
        alDeleteSources(1, &v.source);
    }
    for (auto& [clip, b] : m.buffers) alDeleteBuffers(1, &b.id);
    if (m.device->hasEfx()) {
        m.device->alDeleteAuxiliaryEffectSlots(1, &m.slot);
        m.device->alDeleteEffects(1, &m.distortion);
        m.device->alDeleteFilters(1, &m.directFilter);
        m.device->alDeleteFilters(1, &m.sendFilter);
    }
}

void AudioSystem::SetListenerVolume(float volume) {
    // Stored even without a device, so listenerVolume() returns what was set.
    impl_->listenerVolume = std::clamp(volume, 0.0f, 1.0f);
    if (impl_->Bind()) impl_->ApplyListenerGain();
}

float AudioSystem::listenerVolume() const { return impl_->listenerVolume; }

// A loopback counts as silent because its sound goes to memory at best, not to a speaker.
bool AudioSystem::silent() const { return !impl_->ok() || impl_->device->kind() == AudioDevice::Kind::Loopback; }

bool AudioSystem::loopback() const { return impl_->ok() && impl_->device->kind() == AudioDevice::Kind::Loopback; }

int AudioSystem::sampleRate() const { return impl_->ok() ? impl_->device->rate() : impl_->options.sampleRate; }

bool AudioSystem::Render(std::span<float> out) {
    // With clocked playback the voices' clocks hold the positions, so mixing is refused and `out`
    // stays untouched.
    if (!loopback() || impl_->clocked()) return false;
    // A frame is two floats, left and right: a span of 960 floats asks for 480 frames.
    impl_->device->Render(out.data(), static_cast<int>(out.size() / 2));
    return true;
}

std::shared_ptr<AudioClip> AudioSystem::LoadClip(const std::string& name) {
    Impl& m = *impl_;
    // A null entry is returned as well, so a missing or unreadable file is not tried again on each
    // request.
    if (auto it = m.clips.find(name); it != m.clips.end()) return it->second;
    const auto path = SoundPath(name);
    std::shared_ptr<AudioClip> clip;
    if (std::filesystem::exists(path)) {
        std::string error;
        clip = AudioClip::Load(path, &error);
        if (!clip) m.world.log().Line("audio: cannot read " + path.string() + ": " + error);
    }
    m.clips[name] = clip;
    return clip;
}

int AudioSystem::voiceCount() const { return static_cast<int>(impl_->voices.size()); }

int AudioSystem::activeVoiceCount() const {
    return static_cast<int>(std::count_if(impl_->voices.begin(), impl_->voices.end(), [](const Voice& v) {
        return v.active;
    }));
}

// The order matters. Effects come first so that the voices see the new version, and settings
// precede the clocks so that the pitch is current. Reaping follows the clocks to free clips that
// ended in this frame, and sweeping is last because a release may drop the final hold on a clip.
void AudioSystem::OnLateFrame(core::World& world) {
    Impl& m = *impl_;
    if (!m.Bind()) return;
    m.UpdateEffects();
    for (Voice& v : m.voices)
        if (v.active) m.Apply(v);
    // Unscaled time keeps sounds independent of the game's time scale. One frame counts for at
    // most 1 s, so a 3 s hitch moves the clocks by 1 s; in the background they stand still.
    if (m.clocked() && !m.away) m.AdvanceClocks(std::min(world.time().unscaledDeltaTime, 1.0f));
    m.Reap();
    m.SweepBuffers();
}

void AudioSystem::OnAppLifecycle(core::World& world, core::AppLifecycle what) {
    Impl& m = *impl_;
    if (!m.Bind()) return;
    if (what == core::AppLifecycle::LowMemory) {
        const auto before = m.buffers.size();
        // Entries nobody else holds; a missing file's empty entry stays (it is logged once).
        const auto clips = std::erase_if(m.clips, [](const auto& e) { return e.second && e.second.use_count() == 1; });
        // Must follow the erase above: a buffer's weak pointer expires only once the cache has let
        // go of the clip.
        m.SweepBuffers();
        world.log().Line("audio: low memory: dropped what nothing holds (clips " + std::to_string(clips) +
                         ", buffers " + std::to_string(before - m.buffers.size()) + ")");
        return;
    }
    // Any event reaching this line other than EnterBackground counts as being back.
    m.away = what == core::AppLifecycle::EnterBackground;
    m.ApplyListenerGain();
    m.device->Hold(m.away);
}

bool AudioSystem::away() const { return impl_->away; }

VoiceId AudioSystem::Start(AudioSource& source, std::shared_ptr<const AudioClip> clip, bool oneShot,
                           float volumeScale, float startTime) {
    Impl& m = *impl_;
    if (!clip || !m.Bind()) return {};
    Voice* v = m.Acquire();
    if (!v) return {};
    // Has to be set before Restart, which looks the voice up through Get and would reject an
    // inactive one.
    v->active = true;
    v->oneShot = oneShot;
    v->volumeScale = volumeScale;
    v->owner = &source;
    // Forgets what the previous use sent, so that its gain, loop flag or filters do not linger on
    // the AL source.
    v->applied = {};
    // Built after Acquire, since stealing a voice raises its generation.
    const VoiceId id{static_cast<int>(v - m.voices.data()), v->generation};
    Restart(id, std::move(clip), startTime);
    return id;
}

bool AudioSystem::Restart(VoiceId id, std::shared_ptr<const AudioClip> clip, float startTime) {
    Impl& m = *impl_;
    if (!m.Bind()) return false;
    Voice* v = m.Get(id);
    if (!v || !clip) return false;
    // Rewind first: playing a paused source would resume it instead of restarting.
    alSourceRewind(v->source);
    // The rewind has taken the source out of play, so its buffer may change now. A fresh voice has
    // no clip and always gets one here.
    if (v->clip != clip) {
        alSourcei(v->source, AL_BUFFER, static_cast<ALint>(m.BufferFor(clip)));
        v->clip = std::move(clip);
    }
    // Filters and settings go in before the play call, so the first samples are already heard with
    // them.
    m.UpdateEffects();
    m.Apply(*v);
    if (startTime > 0) alSourcef(v->source, AL_SEC_OFFSET, std::min(startTime, v->clip->length()));
    alSourcePlay(v->source);
    // The clock is kept within the clip: starting at 5 s in a 3 s clip gives 3, which clocked
    // playback counts as finished unless the clip loops.
    v->clock = std::min(startTime, v->clip->length());
    v->held = false;
    // A restart makes the voice the youngest again, and so the last choice among equals when
    // voices are stolen.
    v->order = m.nextOrder++;
    return true;
}

void AudioSystem::Stop(VoiceId id) {
    if (!impl_->Bind()) return;
    if (Voice* v = impl_->Get(id)) impl_->Release(*v);
}

void AudioSystem::StopAll(const AudioSource& source) {
    Impl& m = *impl_;
    if (!m.Bind()) return;
    for (Voice& v : m.voices)
        if (v.active && v.owner == &source) m.Release(v);
}

void AudioSystem::SetPaused(VoiceId id, bool paused) {
    Impl& m = *impl_;
    if (!m.Bind()) return;
    Voice* v = m.Get(id);
    if (!v) return;
    // Only a paused voice is resumed, because alSourcePlay on a playing source starts it over from
    // the beginning.
    if (paused) alSourcePause(v->source);
    else if (m.State(*v) == AL_PAUSED) alSourcePlay(v->source);
    // Set last: with clocked playback State reads this flag, and the test above needs the old
    // value.
    v->held = paused;
}

bool AudioSystem::IsPlaying(VoiceId id) const {
    Impl& m = *impl_;
    if (!m.Bind()) return false;
    const Voice* v = m.Get(id);
    return v && m.State(*v) == AL_PLAYING;
}

float AudioSystem::PlaybackTime(VoiceId id) const {
    Impl& m = *impl_;
    if (!m.Bind()) return 0;
    const Voice* v = m.Get(id);
    if (!v) return 0;
    // The clock can run past the end before the voice is reaped, so the reported time stops at the
    // clip's length.
    if (m.clocked()) return static_cast<float>(std::min(v->clock, static_cast<double>(v->clip->length())));
    ALfloat t = 0;
    alGetSourcef(v->source, AL_SEC_OFFSET, &t);
    return t;
}

void AudioSystem::Seek(VoiceId id, float seconds) {
    Impl& m = *impl_;
    if (!m.Bind()) return;
    if (Voice* v = m.Get(id)) {
        alSourcef(v->source, AL_SEC_OFFSET, std::min(seconds, v->clip->length()));
        v->clock = std::min(seconds, v->clip->length());
    }
}

// Matches by owner and not by id, so the source's one-shots follow a change of volume or pitch
// too.
void AudioSystem::Refresh(const AudioSource& source) {
    Impl& m = *impl_;
    if (!m.Bind()) return;
    for (Voice& v : m.voices)
        if (v.active && v.owner == &source) m.Apply(v);
}

void AudioSystem::AddListener(AudioListener& listener) {
    // Removing first prevents duplicates and moves a listener added again to the end, where it
    // becomes the one in use.
    RemoveListener(listener);
    impl_->listeners.emplace_back(&listener);
}

void AudioSystem::RemoveListener(AudioListener& listener) {
    // Also clears references whose listener is gone, wherever they are in the list.
    std::erase_if(impl_->listeners, [&](const core::Ref<AudioListener>& l) { return !l || l == &listener; });
}

}  // namespace engine::audio
