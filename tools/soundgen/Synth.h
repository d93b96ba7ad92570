#pragma once
// Building blocks of the generated sounds: deterministic noise, band-limited
// oscillators, envelopes and a state-variable filter, combined in a Layer.
#include <cstddef>
#include <cstdint>
#include <vector>

namespace tools::soundgen {

constexpr int kSampleRate = 44100;

// Interleaved float samples at kSampleRate.
struct Sound {
    int channels = 1;
    std::vector<float> samples;

    Sound() = default;
    Sound(int channelCount, double seconds);
    size_t frames() const { return samples.size() / static_cast<size_t>(channels); }
};

enum class Wave { Sine, Triangle, Saw, Square, Noise };
enum class Filter { None, LowPass, HighPass, BandPass };

// One voice of a recipe: an oscillator (optionally frequency-modulated) or noise,
// shaped by an envelope, a filter and a soft clipper. Times are seconds, pitches Hz.
struct Layer {
    Wave wave = Wave::Sine;
    float freq = 440;
    float freqEnd = 0;   // glide target (0: no glide)
    float glide = 0;     // length of the exponential glide (0: the whole envelope)
    float vibRate = 0;   // pitch wobble (Hz) ...
    float vibCents = 0;  // ... and its depth
    float fmRatio = 0;   // sine modulator at freq x ratio (0: no FM)
    float fmIndex = 0;   // modulation index at the start ...
    float fmDecay = 0;   // ... falling 60 dB over this time (0: constant)

    float delay = 0;    // start within the sound
    float attack = 0.002f;
    float hold = 0;
    float decay = 0.2f;  // exponential fall to -60 dB; 0: sustain until `length`
    float length = 0;    // hard end (0: when the decay is done); a short fade avoids a click

    Filter filter = Filter::None;
    float cutoff = 1000;
    float cutoffEnd = 0;  // sweep target (0: fixed)
    float sweep = 0;      // length of the sweep (0: the whole envelope)
    float q = 0.707f;
    float wobbleRate = 0;   // cutoff LFO (Hz) ...
    float wobbleDepth = 0;  // ... in octaves
    float tremRate = 0;     // amplitude LFO (Hz) ...
    float tremDepth = 0;    // ... 0..1

    float drive = 0;  // tanh saturation (0: clean)
    float gain = 1;
    float pan = 0;  // -1 left .. 1 right (stereo sounds)
    std::uint32_t seed = 1;

    // Seconds until the layer has fully died away (from its own start).
    float duration() const;
};

// White noise in [-1, 1] that depends only on (seed, index).
float Noise(std::uint32_t seed, std::uint64_t index);

// Adds `layer` into `out`, shifted by `offset` seconds and scaled by `scale`.
// With `period` > 0 the noise repeats every `period` samples (seamless loops).
void Render(const Layer& layer, Sound& out, double offset = 0, float scale = 1, std::uint64_t period = 0);
void Render(const std::vector<Layer>& layers, Sound& out, double offset = 0, float scale = 1,
            std::uint64_t period = 0);

// Scales so that the loudest sample has magnitude `peak`.
void Normalize(Sound& s, float peak);
// Cuts what follows the last sample above `floorDb` (relative to the peak), keeping
// 10 ms for a fade: a one-shot ends when it can no longer be heard.
void TrimTail(Sound& s, float floorDb);
// Fades the last `seconds` to zero (one-shots end exactly on silence).
void FadeOut(Sound& s, float seconds);
// Keeps the second of two periods: whatever rang over from the first period is in it,
// so the result loops seamlessly.
Sound SecondPeriod(const Sound& twoPeriods);

}  // namespace tools::soundgen
