/*
 * Opens an OpenAL device and context, either on the default output or as a loopback device that
 * mixes into the caller's buffer. Open looks up extension functions at run time and records what
 * is available, so optional features are switched off when their entry points are absent. Bind
 * makes this context current, which the al* calls depend on, and Render does so before mixing.
 * Hold pauses and resumes the device where that is supported.
 */
#include "engine/audio/AudioDeviceImpl.h"

namespace engine::audio {

namespace {

template <class Fn>
Fn AlProc(const char* name) {
    return reinterpret_cast<Fn>(alGetProcAddress(name));
}

template <class Fn>
Fn AlcProc(ALCdevice* device, const char* name) {
    return reinterpret_cast<Fn>(alcGetProcAddress(device, name));
}

}  // namespace

std::unique_ptr<AudioDevice> AudioDevice::Open(Kind kind, int rate, std::string* error) {
    auto fail = [&](std::string why) -> std::unique_ptr<AudioDevice> {
        if (error) *error = std::move(why);
        return nullptr;
    };
    // From here on, an early fail() destroys d, and the destructor releases whatever was opened so
    // far.
    std::unique_ptr<AudioDevice> d(new AudioDevice());
    d->kind_ = kind;

    // One auxiliary send per source: the distortion slot.
    ALCint attrs[16] = {ALC_MAX_AUXILIARY_SENDS, 1};
    // Next free slot in attrs. Loopback adds 8 values to the first 2, and the terminator makes 11
    // of the 16.
    int n = 2;
    if (kind == Kind::Loopback) {
        // Asked with a null device, because the extension is what provides the device to open.
        if (!alcIsExtensionPresent(nullptr, "ALC_SOFT_loopback")) return fail("ALC_SOFT_loopback is missing");
        auto openLoopback = AlcProc<LPALCLOOPBACKOPENDEVICESOFT>(nullptr, "alcLoopbackOpenDeviceSOFT");
        auto formatSupported = AlcProc<LPALCISRENDERFORMATSUPPORTEDSOFT>(nullptr, "alcIsRenderFormatSupportedSOFT");
        d->renderSamples_ = AlcProc<LPALCRENDERSAMPLESSOFT>(nullptr, "alcRenderSamplesSOFT");
        if (!openLoopback || !formatSupported || !d->renderSamples_) return fail("ALC_SOFT_loopback entry points");
        d->device_ = openLoopback(nullptr);
        if (!d->device_) return fail("alcLoopbackOpenDeviceSOFT failed");
        if (!formatSupported(d->device_, rate, ALC_STEREO_SOFT, ALC_FLOAT_SOFT))
            return fail("loopback cannot mix stereo float at " + std::to_string(rate) + " Hz");
        const ALCint format[] = {ALC_FORMAT_CHANNELS_SOFT, ALC_STEREO_SOFT, ALC_FORMAT_TYPE_SOFT, ALC_FLOAT_SOFT,
                                 ALC_FREQUENCY, rate, ALC_HRTF_SOFT, ALC_FALSE};
        for (ALCint v : format) attrs[n++] = v;
    } else {
        d->device_ = alcOpenDevice(nullptr);
        if (!d->device_) return fail("alcOpenDevice found no output device");
        // Pausing is optional: without the extension both pointers stay null and Hold does
        // nothing. The same goes for loopback devices.
        if (alcIsExtensionPresent(d->device_, "ALC_SOFT_pause_device")) {
            d->pause_ = AlcProc<LPALCDEVICEPAUSESOFT>(d->device_, "alcDevicePauseSOFT");
            d->resume_ = AlcProc<LPALCDEVICERESUMESOFT>(d->device_, "alcDeviceResumeSOFT");
        }
    }
    // OpenAL reads the attributes as pairs up to a zero.
    attrs[n] = 0;

    d->context_ = alcCreateContext(d->device_, attrs);
    if (!d->context_) return fail("alcCreateContext failed (error " + std::to_string(alcGetError(d->device_)) + ")");
    // The context must be current before alIsExtensionPresent is called below.
    d->Bind();
    ALCint actualRate = rate;
    // The device may run at another rate than the one asked for, and for real output the request
    // is not even passed on, so the actual rate is read back.
    alcGetIntegerv(d->device_, ALC_FREQUENCY, 1, &actualRate);
    d->rate_ = actualRate;

    d->spatialize_ = alIsExtensionPresent("AL_SOFT_source_spatialize");
    d->efx_ = alcIsExtensionPresent(d->device_, "ALC_EXT_EFX");
    if (d->efx_) {
        d->alGenFilters = AlProc<LPALGENFILTERS>("alGenFilters");
        d->alDeleteFilters = AlProc<LPALDELETEFILTERS>("alDeleteFilters");
        d->alFilteri = AlProc<LPALFILTERI>("alFilteri");
        d->alFilterf = AlProc<LPALFILTERF>("alFilterf");
        d->alGenEffects = AlProc<LPALGENEFFECTS>("alGenEffects");
        d->alDeleteEffects = AlProc<LPALDELETEEFFECTS>("alDeleteEffects");
        d->alEffecti = AlProc<LPALEFFECTI>("alEffecti");
        d->alEffectf = AlProc<LPALEFFECTF>("alEffectf");
        d->alGenAuxiliaryEffectSlots = AlProc<LPALGENAUXILIARYEFFECTSLOTS>("alGenAuxiliaryEffectSlots");
        d->alDeleteAuxiliaryEffectSlots = AlProc<LPALDELETEAUXILIARYEFFECTSLOTS>("alDeleteAuxiliaryEffectSlots");
        d->alAuxiliaryEffectSloti = AlProc<LPALAUXILIARYEFFECTSLOTI>("alAuxiliaryEffectSloti");
        d->alAuxiliaryEffectSlotf = AlProc<LPALAUXILIARYEFFECTSLOTF>("alAuxiliaryEffectSlotf");
        // Effects count as available only if every entry point was found, so code that checks efx_
        // need not test each pointer.
        d->efx_ = d->alGenFilters && d->alDeleteFilters && d->alFilteri && d->alFilterf && d->alGenEffects &&
                  d->alDeleteEffects && d->alEffecti && d->alEffectf && d->alGenAuxiliaryEffectSlots &&
                  d->alDeleteAuxiliaryEffectSlots && d->alAuxiliaryEffectSloti && d->alAuxiliaryEffectSlotf;
    }
    return d;
}

AudioDevice::~AudioDevice() {
    if (context_) {
        // A context should not be current when destroyed, and it has to go before its device is
        // closed. Both handles are tested because Open may have failed halfway.
        if (alcGetCurrentContext() == context_) alcMakeContextCurrent(nullptr);
        alcDestroyContext(context_);
    }
    if (device_) alcCloseDevice(device_);
}

void AudioDevice::Bind() const {
    if (alcGetCurrentContext() != context_) alcMakeContextCurrent(context_);
}

// out must hold two floats per frame, as the loopback mix is stereo: 512 frames need 1024 floats.
// For a real output device, or a count of zero or less, the buffer is left untouched.
void AudioDevice::Render(float* out, int frames) const {
    if (kind_ != Kind::Loopback || frames <= 0) return;
    Bind();
    renderSamples_(device_, out, frames);
}

void AudioDevice::Hold(bool held) const {
    // Requires both functions, so the device is never paused without a way to resume it.
    if (!pause_ || !resume_) return;
    if (held) pause_(device_);
    else resume_(device_);
}

}  // namespace engine::audio
