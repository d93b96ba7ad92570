/*
 * Takes an audio test from a known signal to a number it can check. Sine and WhiteNoise build
 * their clips through Clip, sources made by AudioTestWorld play them, and Render returns
 * interleaved stereo that Channel splits for Rms, RmsAbove or ToneAmplitude. Clips, mix and
 * filters all use kRate, so a frequency in hertz means the same in each. A test makes and starts
 * its sources before Render, which steps the world once and then pulls the samples.
 */
#pragma once
// A headless world whose audio mixes into a loopback device that the test pulls
// samples from, plus clip makers and the measurements the audio tests share.
#include <cmath>
#include <memory>
#include <numbers>
#include <vector>

#include "engine/audio/AudioClip.h"
#include "engine/audio/AudioListener.h"
#include "engine/audio/AudioSource.h"
#include "engine/audio/AudioSystem.h"
#include "engine/core/World.h"

namespace engine::audio::testing {

constexpr int kRate = 48000;

inline AudioSource::ClipRef Clip(std::string name, std::vector<float> samples, int channels = 1) {
    return {name, std::make_shared<AudioClip>(name, std::move(samples), channels, kRate)};
}

inline AudioSource::ClipRef Sine(float hz, float seconds, float amplitude = 0.5f) {
    std::vector<float> s(static_cast<size_t>(seconds * kRate));
    for (size_t i = 0; i < s.size(); ++i)
        s[i] = amplitude * static_cast<float>(std::sin(2 * std::numbers::pi * hz * static_cast<double>(i) / kRate));
    return Clip("sine", std::move(s));
}

inline AudioSource::ClipRef WhiteNoise(float seconds, float amplitude = 0.5f) {
    std::vector<float> s(static_cast<size_t>(seconds * kRate));
    // The fixed seed and wrapping 32-bit arithmetic give the same noise on every run. The top 24
    // bits fit a float exactly and scale to [-1, 1): the first x is 87628868, x >> 8 is 342300,
    // and v is about -0.48 at amplitude 0.5.
    std::uint32_t x = 12345;
    for (float& v : s) {
        x = x * 1664525u + 1013904223u;
        v = amplitude * (static_cast<float>(x >> 8) / 8388608.0f - 1.0f);
    }
    return Clip("noise", std::move(s));
}

// One channel of interleaved stereo.
inline std::vector<float> Channel(const std::vector<float>& stereo, int c) {
    std::vector<float> out(stereo.size() / 2);
    for (size_t i = 0; i < out.size(); ++i) out[i] = stereo[i * 2 + static_cast<size_t>(c)];
    return out;
}

inline double Rms(const std::vector<float>& s) {
    double e = 0;
    for (float v : s) e += static_cast<double>(v) * v;
    return s.empty() ? 0 : std::sqrt(e / static_cast<double>(s.size()));
}

// RMS above `hz`: a fourth-order (two cascaded RBJ biquads) high-pass first.
inline double RmsAbove(const std::vector<float>& s, double hz) {
    // Each stage has a Q of sqrt2 / 2 and is 3 dB down at `hz`, so the pair is 6 dB down there.
    // The second stage starts from cleared state and filters what the first wrote back into x.
    const double w = 2 * std::numbers::pi * hz / kRate, alpha = std::sin(w) / (2 * std::numbers::sqrt2 / 2);
    const double cw = std::cos(w), a0 = 1 + alpha;
    const double b0 = (1 + cw) / 2 / a0, b1 = -(1 + cw) / a0, b2 = b0, a1 = -2 * cw / a0, a2 = (1 - alpha) / a0;
    std::vector<float> x = s;
    for (int stage = 0; stage < 2; ++stage) {
        double x1 = 0, x2 = 0, y1 = 0, y2 = 0;
        for (float& v : x) {
            const double y = b0 * v + b1 * x1 + b2 * x2 - a1 * y1 - a2 * y2;
            x2 = x1, x1 = v, y2 = y1, y1 = y;
            v = static_cast<float>(y);
        }
    }
    return Rms(x);
}

// Amplitude of the `hz` component (Goertzel).
inline double ToneAmplitude(const std::vector<float>& s, double hz) {
    const double k = 2 * std::cos(2 * std::numbers::pi * hz / kRate);
    double s1 = 0, s2 = 0;
    for (float v : s) {
        const double s0 = v + k * s1 - s2;
        s2 = s1, s1 = s0;
    }
    // For a tone of amplitude A over whole cycles the root is about N * A / 2: 48000 samples at
    // 0.5 give 12000, scaled back to 0.5. Rounding can push the power just below zero, hence the
    // max.
    const double power = s1 * s1 + s2 * s2 - k * s1 * s2;
    return 2 * std::sqrt(std::max(power, 0.0)) / static_cast<double>(s.size());
}

struct AudioTestWorld {
    // Declared first because audio and camera are bound from it, in declaration order.
    core::World world{{.contentDir = core::DefaultContentDir(), .headless = true}};
    AudioSystem& audio;
    core::GameObject& camera;

    explicit AudioTestWorld(int voices = 8)
        : audio(world.AddSubsystem<AudioSystem>(
              world, AudioOptions{.output = AudioOptions::Output::Loopback, .sampleRate = kRate, .voices = voices,
                                  .advanceWithFrames = false})),
          camera(world.CreateObject("Camera")) {
        camera.AddComponent<AudioListener>();
    }

    // A source object at `position` with `clip`, not yet playing.
    AudioSource& Source(const AudioSource::ClipRef& clip, common::Vec3 position = {}) {
        auto& go = world.CreateObject("Source");
        go.transform().SetPosition(position);
        auto& s = go.AddComponent<AudioSource>();
        s.playOnAwake = false;
        s.SetClip(clip);
        return s;
    }

    // Runs a frame (listener pose, effects, reaping) and mixes `seconds` of output.
    std::vector<float> Render(float seconds) {
        world.Step(1.0f / 60);
        // Cut to whole frames before doubling, so left and right stay paired: 0.1 s is 4800
        // frames, 9600 floats.
        std::vector<float> out(static_cast<size_t>(seconds * kRate) * 2);
        audio.Render(out);
        return out;
    }
};

}  // namespace engine::audio::testing
