#pragma once
// Private to engine/audio: the OpenAL Soft device, its context and the EFX objects.
// Never include this from a public header.
#include <AL/al.h>
#include <AL/alc.h>
#include <AL/alext.h>
#include <AL/efx.h>

#include <memory>
#include <string>

namespace engine::core {
class Log;
}

namespace engine::audio {

// One OpenAL output (a real device or a loopback one that mixes into memory) with its
// context and the entry points of the extensions we use. Every AL call of the audio
// system goes through a bound device: several worlds may each hold one.
class AudioDevice {
public:
    enum class Kind { Output, Loopback };
    // Opens the default output device, or a loopback device at `rate` Hz. Null when
    // OpenAL cannot give one; `error` then says why.
    static std::unique_ptr<AudioDevice> Open(Kind kind, int rate, std::string* error);
    ~AudioDevice();
    AudioDevice(const AudioDevice&) = delete;
    AudioDevice& operator=(const AudioDevice&) = delete;

    Kind kind() const { return kind_; }
    int rate() const { return rate_; }
    // Makes this device's context current (OpenAL has one current context per process).
    void Bind() const;
    // Loopback only: mixes `frames` interleaved stereo float frames.
    void Render(float* out, int frames) const;
    // An output device stops mixing (and playback stands still) while held; a loopback
    // one mixes only when asked anyway.
    void Hold(bool held) const;

    bool hasEfx() const { return efx_; }
    bool hasSpatialize() const { return spatialize_; }

    // EFX entry points (valid when hasEfx()).
    LPALGENFILTERS alGenFilters = nullptr;
    LPALDELETEFILTERS alDeleteFilters = nullptr;
    LPALFILTERI alFilteri = nullptr;
    LPALFILTERF alFilterf = nullptr;
    LPALGENEFFECTS alGenEffects = nullptr;
    LPALDELETEEFFECTS alDeleteEffects = nullptr;
    LPALEFFECTI alEffecti = nullptr;
    LPALEFFECTF alEffectf = nullptr;
    LPALGENAUXILIARYEFFECTSLOTS alGenAuxiliaryEffectSlots = nullptr;
    LPALDELETEAUXILIARYEFFECTSLOTS alDeleteAuxiliaryEffectSlots = nullptr;
    LPALAUXILIARYEFFECTSLOTI alAuxiliaryEffectSloti = nullptr;
    LPALAUXILIARYEFFECTSLOTF alAuxiliaryEffectSlotf = nullptr;

private:
    AudioDevice() = default;

    Kind kind_ = Kind::Output;
    int rate_ = 0;
    ALCdevice* device_ = nullptr;
    ALCcontext* context_ = nullptr;
    LPALCRENDERSAMPLESSOFT renderSamples_ = nullptr;
    LPALCDEVICEPAUSESOFT pause_ = nullptr;
    LPALCDEVICERESUMESOFT resume_ = nullptr;
    bool efx_ = false;
    bool spatialize_ = false;
};

}  // namespace engine::audio
