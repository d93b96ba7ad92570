/*
 * Turns layer descriptions into samples and finishes the resulting buffers. Render runs each layer
 * through an oscillator or noise source, a filter, optional distortion and an envelope, and adds
 * it to what the buffer already holds, so layers and notes mix by being rendered into the same
 * Sound. The finishing steps change a buffer in place, apart from SecondPeriod, which returns a
 * new one. No state survives between calls and the noise is a pure hash, so the same input gives
 * the same sound.
 */
#include "tools/soundgen/Synth.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace tools::soundgen {
namespace {

constexpr double kTwoPi = 2 * std::numbers::pi;
constexpr float kEndFade = 0.004f;  // seconds; a hard stop would click

// Band-limited step correction for saw and square edges (polyBLEP).
double Blep(double phase, double step) {
    // Both branches pull the jump to its midpoint. At phase 0 the result is -1, which turns the
    // saw's -1 into 0; just before phase 1 it is +1, which also gives 0. The phase must lie in [0,
    // 1). A step of 0 enters neither branch, so nothing is divided by zero.
    if (phase < step) {
        double t = phase / step;
        return t + t - t * t - 1;
    }
    if (phase > 1 - step) {
        double t = (phase - 1) / step;
        return t * t + t + t + 1;
    }
    return 0;
}

double Oscillator(Wave wave, double phase, double step) {
    switch (wave) {
        case Wave::Sine: return std::sin(kTwoPi * phase);
        case Wave::Triangle: return 1 - 4 * std::abs(phase - 0.5);
        case Wave::Saw: return 2 * phase - 1 - Blep(phase, step);
        case Wave::Square: {
            double v = phase < 0.5 ? 1 : -1;
            // A square has two edges: the rising one at phase 0, and the falling one at 0.5, which
            // is moved to 0 by the half-turn and corrected with the opposite sign.
            return v + Blep(phase, step) - Blep(std::fmod(phase + 0.5, 1.0), step);
        }
        case Wave::Noise: return 0;
    }
    return 0;
}

// Exponential move from a to b over `span` seconds, then b.
double Glide(double a, double b, double t, double span) {
    // An end value of zero or less turns the move off, which also keeps the ratio below valid.
    // From 180 to 45 over 0.08 s, the value halfway is 180 * 0.25^0.5 = 90.
    if (b <= 0 || span <= 0) return a;
    return a * std::pow(b / a, std::min(t / span, 1.0));
}

// Topology-preserving state-variable filter (trapezoidal integration): stable while
// its cutoff moves every sample.
struct Svf {
    double ic1 = 0, ic2 = 0, k = 1, a1 = 0, a2 = 0, a3 = 0;
    // Must run before the first Process, since the coefficients start at 0. It leaves ic1 and ic2
    // alone, so retuning during a note does not click. The cutoff has to stay below half the
    // sample rate, where the tangent runs off to infinity; Render clamps it to 0.45.
    void SetCutoff(double cutoff, double q) {
        const double g = std::tan(std::numbers::pi * cutoff / kSampleRate);
        k = 1 / q;
        a1 = 1 / (1 + g * (g + k));
        a2 = g * a1;
        a3 = g * a2;
    }
    double Process(Filter type, double x) {
        const double v3 = x - ic2;
        const double v1 = a1 * ic1 + a2 * v3;
        const double v2 = ic2 + a2 * ic1 + a3 * v3;
        ic1 = 2 * v1 - ic1;
        ic2 = 2 * v2 - ic2;
        switch (type) {
            case Filter::LowPass: return v2;
            case Filter::BandPass: return v1 * k;  // unity gain at the centre
            case Filter::HighPass: return x - k * v1 - v2;
            case Filter::None: return x;
        }
        return x;
    }
};

}  // namespace

Sound::Sound(int channelCount, double seconds)
    : channels(channelCount),
      samples(static_cast<size_t>(std::llround(seconds * kSampleRate)) * static_cast<size_t>(channelCount)) {}

float Layer::duration() const {
    // The delay is not included. A length caps an envelope that decays, but replaces attack and
    // hold altogether when decay is 0, which is how sustained layers get their duration.
    float d = attack + hold + decay;
    if (length > 0) d = decay > 0 ? std::min(d, length) : length;
    return d;
}

float Noise(std::uint32_t seed, std::uint64_t index) {
    // splitmix64 of (seed, index): cheap, well mixed and the same on every machine.
    std::uint64_t z = index + 0x9e3779b97f4a7c15ull * (static_cast<std::uint64_t>(seed) + 1);
    z = (z ^ (z >> 30)) * 0xbf58476d1ce4e5b9ull;
    z = (z ^ (z >> 27)) * 0x94d049bb133111ebull;
    z ^= z >> 31;
    // The top 53 bits fit a double exactly and are scaled to 0..2, then shifted to -1..1.
    return static_cast<float>(static_cast<double>(z >> 11) * (2.0 / 9007199254740992.0) - 1.0);
}

void Render(const Layer& l, Sound& out, double offset, float scale, std::uint64_t period) {
    const double dur = l.duration();
    const long long first = std::llround((offset + l.delay) * kSampleRate);
    const long long count = std::llround(dur * kSampleRate);
    const long long frames = static_cast<long long>(out.frames());
    // Glides and sweeps without a time of their own last as long as the envelope.
    const double envSpan = l.attack + l.hold + (l.decay > 0 ? l.decay : dur);
    const double glideSpan = l.glide > 0 ? l.glide : envSpan;
    const double sweepSpan = l.sweep > 0 ? l.sweep : envSpan;
    const double theta = (std::clamp(l.pan, -1.0f, 1.0f) + 1) * std::numbers::pi / 4;
    // At the centre both factors are 1, and hard left gives 1.41 and 0, so the total power stays
    // the same. A mono buffer ignores pan.
    const double panL = std::cos(theta) * std::numbers::sqrt2, panR = std::sin(theta) * std::numbers::sqrt2;
    const double driveNorm = l.drive > 0 ? 1 / std::tanh(1 + l.drive) : 1;

    // Envelope, pitch and cutoff move at a control rate (every kControl samples,
    // the envelope ramped linearly in between): most of the cost is there.
    constexpr long long kControl = 16;
    auto envelopeAt = [&](double t) {
        double env;
        if (t < l.attack) env = t / l.attack;
        else if (t < l.attack + l.hold || l.decay <= 0) env = 1;
        else env = std::pow(10.0, -3 * (t - l.attack - l.hold) / l.decay);
        const double left = dur - t;
        // The ramp looks one control block ahead and can ask for a time past the end, hence the
        // lower bound of 0.
        if (left < kEndFade) env *= std::max(0.0, left / kEndFade);
        if (l.tremDepth > 0) env *= 1 - l.tremDepth * (0.5 + 0.5 * std::sin(kTwoPi * l.tremRate * t));
        return env;
    };

    Svf svf;
    double phase = 0, modPhase = 0, env = 0, envStep = 0, step = 0, cutoff = 0, index = 0;
    for (long long i = 0; i < count; ++i) {
        const long long at = first + i;
        if (at >= frames) break;
        if (i % kControl == 0) {
            const double t = static_cast<double>(i) / kSampleRate;
            env = envelopeAt(t);
            // The envelope is computed afresh at each block, so rounding in the added steps cannot
            // build up.
            envStep = (envelopeAt(static_cast<double>(i + kControl) / kSampleRate) - env) / kControl;
            double f = Glide(l.freq, l.freqEnd, t, glideSpan);
            if (l.vibCents > 0) f *= std::pow(2.0, l.vibCents / 1200 * std::sin(kTwoPi * l.vibRate * t));
            step = f / kSampleRate;
            index = l.fmDecay > 0 ? l.fmIndex * std::pow(10.0, -3 * t / l.fmDecay) : l.fmIndex;
            if (l.filter != Filter::None) {
                double c = Glide(l.cutoff, l.cutoffEnd, t, sweepSpan);
                if (l.wobbleDepth > 0) c *= std::pow(2.0, l.wobbleDepth * std::sin(kTwoPi * l.wobbleRate * t));
                cutoff = std::clamp(c, 20.0, 0.45 * kSampleRate);
                svf.SetCutoff(cutoff, l.q);
            }
        } else {
            env += envStep;
        }

        double x;
        if (l.wave == Wave::Noise) {
            // In a loop the noise follows the position in the buffer, so frames one period apart
            // match. Otherwise it counts from the layer's start, and a note sounds the same
            // wherever it is placed.
            const std::uint64_t n = period ? static_cast<std::uint64_t>(at) % period : static_cast<std::uint64_t>(i);
            x = Noise(l.seed, n);
        } else if (l.fmRatio > 0) {
            x = std::sin(kTwoPi * phase + index * std::sin(kTwoPi * modPhase));
            modPhase = std::fmod(modPhase + step * l.fmRatio, 1.0);
        } else {
            x = Oscillator(l.wave, phase, step);
        }
        phase = std::fmod(phase + step, 1.0);

        if (l.filter != Filter::None) x = svf.Process(l.filter, x);
        // The distortion comes before the envelope, so its colour does not change as the note
        // fades. The norm maps an input of 1 back to 1.
        if (l.drive > 0) x = std::tanh((1 + l.drive) * x) * driveNorm;

        const double v = x * env * l.gain * scale;
        // Frames before the buffer are skipped only here, after phase and filter have advanced, so
        // a layer that starts early enters in the right state.
        if (at < 0) continue;
        if (out.channels == 1) {
            out.samples[static_cast<size_t>(at)] += static_cast<float>(v);
        } else {
            out.samples[static_cast<size_t>(at) * 2] += static_cast<float>(v * panL);
            out.samples[static_cast<size_t>(at) * 2 + 1] += static_cast<float>(v * panR);
        }
    }
}

void Render(const std::vector<Layer>& layers, Sound& out, double offset, float scale, std::uint64_t period) {
    for (const Layer& l : layers) Render(l, out, offset, scale, period);
}

void Normalize(Sound& s, float peak) {
    float m = 0;
    for (float v : s.samples) m = std::max(m, std::abs(v));
    // Silence has no peak to scale by and is left as it is.
    if (m <= 0) return;
    for (float& v : s.samples) v *= peak / m;
}

void TrimTail(Sound& s, float floorDb) {
    float peak = 0;
    for (float v : s.samples) peak = std::max(peak, std::abs(v));
    // At -60 dB this is 0.001 of the peak. In a silent sound nothing exceeds it, so only about the
    // first 10 ms are kept.
    const float floor = peak * std::pow(10.0f, floorDb / 20);
    size_t last = 0;
    for (size_t i = 0; i < s.samples.size(); ++i)
        if (std::abs(s.samples[i]) > floor) last = i / static_cast<size_t>(s.channels);
    // A little past the last audible sample, for the fade-out that follows.
    const size_t keep = std::min(s.frames(), last + 1 + static_cast<size_t>(0.01 * kSampleRate));
    s.samples.resize(keep * static_cast<size_t>(s.channels));
}

void FadeOut(Sound& s, float seconds) {
    const size_t n = std::min(s.frames(), static_cast<size_t>(seconds * kSampleRate));
    const size_t start = s.frames() - n;
    for (size_t i = 0; i < n; ++i) {
        // The factor reaches exactly 0 on the last frame. With n = 0 the loop does not run, so
        // there is no division by zero.
        const float g = static_cast<float>(n - 1 - i) / static_cast<float>(n);
        for (int c = 0; c < s.channels; ++c) s.samples[(start + i) * static_cast<size_t>(s.channels) + c] *= g;
    }
}

Sound SecondPeriod(const Sound& two) {
    Sound out;
    out.channels = two.channels;
    // Assumes the buffer holds exactly two equal periods, as RenderEffect prepares it.
    const size_t half = two.samples.size() / 2;
    out.samples.assign(two.samples.begin() + static_cast<std::ptrdiff_t>(half), two.samples.end());
    return out;
}

}  // namespace tools::soundgen
