// Mixing cost through the loopback device: 32 sources playing at once at 48 kHz,
// positional, all through the listener's low-pass and distortion. The goal is a
// mix of one second in under 50 ms (under 5% of one core): each iteration mixes one
// second, so the time column reads directly as milliseconds per second of audio.
#include <benchmark/benchmark.h>

#include <cmath>
#include <numbers>
#include <vector>

#include "engine/audio/AudioClip.h"
#include "engine/audio/AudioDistortionFilter.h"
#include "engine/audio/AudioListener.h"
#include "engine/audio/AudioLowPassFilter.h"
#include "engine/audio/AudioSource.h"
#include "engine/audio/AudioSystem.h"
#include "engine/core/World.h"

namespace {

using namespace engine;

constexpr int kRate = 48000;

audio::AudioSource::ClipRef Tone(float hz, int rate) {
    std::vector<float> s(static_cast<size_t>(rate));  // one second, looped
    for (size_t i = 0; i < s.size(); ++i)
        s[i] = 0.3f * static_cast<float>(std::sin(2 * std::numbers::pi * hz * static_cast<double>(i) / rate));
    return {"tone", std::make_shared<audio::AudioClip>("tone", std::move(s), 1, rate)};
}

// state.range(0): sources; range(1): listener filters on; range(2): clip rate.
void MixOneSecond(benchmark::State& state) {
    const int sources = static_cast<int>(state.range(0));
    core::World world({.contentDir = core::DefaultContentDir(), .headless = true});
    world.log().SetEcho(false);
    auto& audio = world.AddSubsystem<audio::AudioSystem>(
        world, audio::AudioOptions{.output = audio::AudioOptions::Output::Loopback, .sampleRate = kRate,
                                   .voices = 64, .advanceWithFrames = false});
    auto& camera = world.CreateObject("Camera");
    camera.AddComponent<audio::AudioListener>();
    if (state.range(1)) {
        camera.AddComponent<audio::AudioLowPassFilter>().cutoffFrequency = 1980;
        camera.AddComponent<audio::AudioDistortionFilter>().distortionLevel = 0.14f;
    }
    for (int i = 0; i < sources; ++i) {
        auto& go = world.CreateObject("Source");
        const float angle = static_cast<float>(i) * 0.7f;
        go.transform().SetPosition({std::cos(angle) * 5, 0, std::sin(angle) * 5});
        auto& s = go.AddComponent<audio::AudioSource>();
        s.playOnAwake = false;
        s.SetClip(Tone(200 + 37.0f * static_cast<float>(i), static_cast<int>(state.range(2))));
        s.SetLoop(true);
        s.SetSpatialBlend(1);
        s.Play();
    }
    world.Step(1.0f / 60);
    std::vector<float> out(static_cast<size_t>(kRate) * 2);
    for (auto _ : state) {
        audio.Render(out);
        benchmark::DoNotOptimize(out.data());
    }
    state.counters["voices"] = audio.activeVoiceCount();
}

BENCHMARK(MixOneSecond)
    ->ArgNames({"sources", "filters", "clipRate"})
    ->Args({32, 1, 48000})
    ->Args({32, 1, 44100})
    ->Args({32, 0, 48000})
    ->Args({1, 1, 48000})
    ->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
