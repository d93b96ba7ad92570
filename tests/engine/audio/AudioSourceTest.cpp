#include <gtest/gtest.h>

#include "engine/audio/AudioDistortionFilter.h"
#include "engine/audio/AudioLowPassFilter.h"
#include "tests/engine/audio/AudioTestWorld.h"

namespace engine::audio {
namespace {

using namespace testing;

TEST(AudioSourceTest, PlayingSourceProducesSamplesUntilStopped) {
    AudioTestWorld t;
    auto& s = t.Source(Sine(440, 1));
    s.SetLoop(true);
    s.Play();
    EXPECT_TRUE(s.isPlaying());
    // A 0.5-amplitude sine heard centred: well above silence on both sides.
    const auto out = t.Render(0.25f);
    EXPECT_GT(Rms(Channel(out, 0)), 0.1);
    EXPECT_GT(Rms(Channel(out, 1)), 0.1);
    EXPECT_NEAR(ToneAmplitude(Channel(out, 0), 440) / Rms(Channel(out, 0)), std::sqrt(2.0), 0.1);

    s.Stop();
    EXPECT_FALSE(s.isPlaying());
    EXPECT_EQ(Rms(t.Render(0.1f)), 0);
    EXPECT_EQ(t.audio.activeVoiceCount(), 0);
}

struct SilenceCase {
    const char* name;
    void (*apply)(AudioTestWorld&, AudioSource&);
};

class SilenceTest : public ::testing::TestWithParam<SilenceCase> {};

TEST_P(SilenceTest, SourceStaysSilentWhilePlaying) {
    AudioTestWorld t;
    auto& s = t.Source(WhiteNoise(1));
    s.SetLoop(true);
    s.Play();
    GetParam().apply(t, s);
    EXPECT_TRUE(s.isPlaying());
    EXPECT_LT(Rms(t.Render(0.2f)), 1e-6);
}

INSTANTIATE_TEST_SUITE_P(
    AudioSourceTest, SilenceTest,
    ::testing::Values(SilenceCase{"VolumeZero", [](AudioTestWorld&, AudioSource& s) { s.SetVolume(0); }},
                      SilenceCase{"Muted", [](AudioTestWorld&, AudioSource& s) { s.SetMute(true); }},
                      SilenceCase{"ListenerVolumeZero",
                                  [](AudioTestWorld& t, AudioSource& s) {
                                      s.SetBypassListenerEffects(true);  // the master volume still applies
                                      t.audio.SetListenerVolume(0);
                                  }}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(AudioSourceTest, VolumeAboveOneIsHeardAsOne) {
    AudioTestWorld t;
    auto& s = t.Source(Sine(440, 1));
    s.SetLoop(true);
    s.Play();
    const double full = Rms(t.Render(0.2f));
    s.SetVolume(1.15f);
    EXPECT_FLOAT_EQ(s.volume(), 1);
    EXPECT_NEAR(Rms(t.Render(0.2f)), full, full * 0.01);
    s.SetVolume(0.5f);
    t.Render(0.05f);  // OpenAL ramps gain changes over a few milliseconds
    EXPECT_NEAR(Rms(t.Render(0.2f)), full * 0.5, full * 0.02);
}

TEST(AudioSourceTest, PlayingAgainRestartsTheOneVoiceInsteadOfLayering) {
    AudioTestWorld t;
    auto& s = t.Source(Sine(440, 1));
    s.Play();
    t.Render(0.3f);
    const double single = ToneAmplitude(Channel(t.Render(0.1f), 0), 440);
    s.Play();
    EXPECT_EQ(t.audio.activeVoiceCount(), 1);
    EXPECT_LT(s.time(), 0.01f);
    // Two voices a third of a second apart would not be at a single voice's level.
    EXPECT_NEAR(ToneAmplitude(Channel(t.Render(0.1f), 0), 440), single, single * 0.02);
}

TEST(AudioSourceTest, PauseHoldsThePositionAndUnPauseResumes) {
    AudioTestWorld t;
    auto& s = t.Source(Sine(440, 2));
    s.Play();
    t.Render(0.5f);
    s.Pause();
    EXPECT_FALSE(s.isPlaying());
    const float at = s.time();
    EXPECT_NEAR(at, 0.5f, 0.02f);
    EXPECT_EQ(Rms(t.Render(0.3f)), 0);
    EXPECT_FLOAT_EQ(s.time(), at);
    s.UnPause();
    EXPECT_TRUE(s.isPlaying());
    t.Render(0.25f);
    EXPECT_NEAR(s.time(), at + 0.25f, 0.02f);
    // Play after a pause starts over; SetTime while stopped picks the start.
    s.Play();
    EXPECT_LT(s.time(), 0.01f);
    s.Stop();
    s.SetTime(1.5f);
    s.Play();
    EXPECT_NEAR(s.time(), 1.5f, 0.01f);
}

// A phone that puts the game into the background hears nothing from it, whatever plays
// or starts meanwhile and whatever the volume is set to; back in the foreground the
// music is heard again at the volume last chosen.
TEST(AudioSourceTest, NothingIsHeardWhileTheAppIsInTheBackground) {
    AudioTestWorld t;
    auto& music = t.Source(Sine(440, 1));
    music.SetLoop(true);
    music.Play();
    const double full = ToneAmplitude(Channel(t.Render(0.2f), 0), 440);
    ASSERT_GT(full, 0.1);

    t.world.NotifyAppLifecycle(core::AppLifecycle::EnterBackground);
    t.Render(0.05f);  // OpenAL ramps a gain change over a few milliseconds
    EXPECT_EQ(Rms(t.Render(0.3f)), 0);
    t.Source(Sine(880, 0.2f)).Play();
    t.audio.SetListenerVolume(0.5f);
    EXPECT_EQ(Rms(t.Render(0.3f)), 0);
    EXPECT_TRUE(t.audio.away());
    EXPECT_TRUE(music.isPlaying()) << "the music is held, not stopped";

    t.world.NotifyAppLifecycle(core::AppLifecycle::EnterForeground);
    EXPECT_FALSE(t.audio.away());
    t.Render(0.05f);
    EXPECT_NEAR(ToneAmplitude(Channel(t.Render(0.2f), 0), 440), full * 0.5, full * 0.03);
}

// Low memory drops the clips only the cache holds; one a source plays stays the same.
TEST(AudioSourceTest, LowMemoryDropsTheClipsNobodyHolds) {
    AudioTestWorld t;
    const auto held = t.audio.LoadClip("Jump1");
    const std::weak_ptr<AudioClip> dropped = t.audio.LoadClip("Jump2");
    ASSERT_TRUE(held && !dropped.expired());
    auto& s = t.Source({"Jump1", held});
    s.Play();
    t.Render(0.05f);
    t.world.NotifyAppLifecycle(core::AppLifecycle::LowMemory);
    EXPECT_EQ(t.audio.LoadClip("Jump1"), held);
    EXPECT_TRUE(dropped.expired());
    EXPECT_NE(t.audio.LoadClip("Jump2"), nullptr) << "read again when asked for";
    EXPECT_TRUE(s.isPlaying());
    EXPECT_GT(Rms(t.Render(0.05f)), 0.01);
}

TEST(AudioSourceTest, NonLoopingClipEndsAndHandsItsVoiceBack) {
    AudioTestWorld t;
    auto& s = t.Source(Sine(440, 0.1f));
    s.Play();
    t.Render(0.2f);
    EXPECT_FALSE(s.isPlaying());
    t.world.Step(1.0f / 60);
    EXPECT_EQ(t.audio.activeVoiceCount(), 0);
}

TEST(AudioSourceTest, PlayOnAwakePlaysOnEnableAndDisablingStops) {
    AudioTestWorld t;
    auto& go = t.world.CreateObject("Looper");
    go.SetActive(false);
    auto& s = go.AddComponent<AudioSource>();
    s.SetClip(Sine(440, 1));
    s.SetLoop(true);
    EXPECT_FALSE(s.isPlaying());
    go.SetActive(true);
    EXPECT_TRUE(s.isPlaying());
    s.SetEnabled(false);
    EXPECT_FALSE(s.isPlaying());
    EXPECT_EQ(t.audio.activeVoiceCount(), 0);
    s.SetEnabled(true);
    EXPECT_TRUE(s.isPlaying());
    t.world.Destroy(go);
    t.world.Step(1.0f / 60);
    EXPECT_EQ(t.audio.activeVoiceCount(), 0);
}

TEST(AudioSourceTest, PooledVoicesAreReusedAfterOneShotsEnd) {
    AudioTestWorld t(4);
    auto& s = t.Source(Sine(440, 1));
    const auto blip = Sine(880, 0.05f);
    // Far more one-shots than voices, a few at a time: every one is heard.
    for (int round = 0; round < 25; ++round) {
        for (int i = 0; i < 3; ++i) s.PlayOneShot(blip, 0.5f);
        EXPECT_EQ(t.audio.activeVoiceCount(), 3);
        EXPECT_GT(Rms(t.Render(0.1f)), 0.05) << "round " << round;
        t.world.Step(1.0f / 60);
        EXPECT_EQ(t.audio.activeVoiceCount(), 0) << "round " << round;
    }
}

TEST(AudioSourceTest, ExhaustedPoolStealsOneShotsBeforeTheLoopingMusic) {
    AudioTestWorld t(4);
    auto& music = t.Source(Sine(220, 1));
    music.SetLoop(true);
    music.SetVolume(0.05f);  // the quietest voice, yet it must survive
    music.Play();
    auto& fx = t.Source(Sine(880, 1));
    for (int i = 0; i < 10; ++i) fx.PlayOneShot(fx.clip());
    EXPECT_EQ(t.audio.activeVoiceCount(), 4);
    EXPECT_TRUE(music.isPlaying());
    EXPECT_GT(ToneAmplitude(Channel(t.Render(0.2f), 0), 220), 0.005);
    fx.Stop();  // stops its one-shots too
    EXPECT_EQ(t.audio.activeVoiceCount(), 1);
}

struct PanCase {
    common::Vec3 source;
    float listenerYaw;
    int louder;  // channel: 0 left, 1 right
};

class PositionalTest : public ::testing::TestWithParam<PanCase> {};

TEST_P(PositionalTest, PositionalSourceIsHeardOnItsSide) {
    AudioTestWorld t;
    t.camera.transform().SetEulerAngles({0, GetParam().listenerYaw, 0});
    auto& s = t.Source(Sine(440, 1), GetParam().source);
    s.SetSpatialBlend(1);
    s.SetLoop(true);
    s.Play();
    const auto out = t.Render(0.2f);
    const double l = Rms(Channel(out, 0)), r = Rms(Channel(out, 1));
    const double louder = GetParam().louder == 0 ? l : r, quieter = GetParam().louder == 0 ? r : l;
    EXPECT_GT(louder, 2 * quieter) << "left " << l << " right " << r;
}

// World +X is right; yaw 90 looks along +X, so a source at +Z is then on the left.
INSTANTIATE_TEST_SUITE_P(AudioSourceTest, PositionalTest,
                         ::testing::Values(PanCase{{3, 0, 0}, 0, 1}, PanCase{{-3, 0, 0}, 0, 0},
                                           PanCase{{0, 0, 3}, 90, 0}, PanCase{{0, 0, -3}, 90, 1}));

TEST(AudioSourceTest, DistanceFadesPositionalSoundsButNot2D) {
    AudioTestWorld t;
    auto level = [&](common::Vec3 at, float blend) {
        auto& s = t.Source(Sine(440, 1), at);
        s.SetSpatialBlend(blend);
        s.SetLoop(true);
        s.Play();
        const double rms = Rms(t.Render(0.1f));
        s.Stop();
        return rms;
    };
    const double near = level({0, 0, 1}, 1), far = level({0, 0, 10}, 1);
    EXPECT_NEAR(far / near, 0.1, 0.02);  // inverse distance from 1 m
    EXPECT_NEAR(level({0, 0, 10}, 0), level({0, 0, 1}, 0), 1e-4);
}

// ---- listener effects ----

struct Filtered {
    double all, high;
};

Filtered NoiseThroughListener(float cutoff, bool bypass, float distortion = 0) {
    AudioTestWorld t;
    auto& lp = t.camera.AddComponent<AudioLowPassFilter>();
    lp.cutoffFrequency = cutoff;
    if (distortion > 0) t.camera.AddComponent<AudioDistortionFilter>().distortionLevel = distortion;
    auto& s = t.Source(WhiteNoise(1));
    s.SetLoop(true);
    s.SetBypassListenerEffects(bypass);
    s.Play();
    const auto left = Channel(t.Render(0.5f), 0);
    return {Rms(left), RmsAbove(left, 8000)};
}

TEST(ListenerEffectsTest, LowPassAt400HzIsMuchDarkerThanAt22000Hz) {
    const Filtered open = NoiseThroughListener(22000, false);
    const Filtered muffled = NoiseThroughListener(400, false);
    EXPECT_LT(muffled.high, 0.01 * open.high);
    // White noise through a true two-pole low-pass keeps sqrt(1.1 x cutoff / 24 kHz) of
    // its level: 0.14 at 400 Hz, 0.30 at 1980 Hz (the game's resting cutoff).
    EXPECT_NEAR(muffled.all / open.all, 0.14, 0.05);
    const Filtered rest = NoiseThroughListener(1980, false);
    EXPECT_NEAR(rest.all / open.all, 0.30, 0.07);
    EXPECT_LT(rest.high, 0.05 * open.high);
    EXPECT_GT(rest.high, 2 * muffled.high);
}

TEST(ListenerEffectsTest, BypassingSourceSkipsTheListenerFilters) {
    AudioTestWorld t;
    auto& s = t.Source(WhiteNoise(1));
    s.SetLoop(true);
    s.Play();
    const auto plain = Channel(t.Render(0.5f), 0);
    const Filtered bypassed = NoiseThroughListener(400, true, 0.8f);
    EXPECT_NEAR(bypassed.high, RmsAbove(plain, 8000), 0.02 * RmsAbove(plain, 8000));
    EXPECT_NEAR(bypassed.all, Rms(plain), 0.02 * Rms(plain));
}

TEST(ListenerEffectsTest, DistortionAddsGritThatFollowsItsLevelAndKeepsTheTone) {
    struct Heard {
        double tone, grit;  // the 300 Hz sine, and what appears above 2 kHz
    };
    auto hear = [](float level, bool enabled) {
        AudioTestWorld t;
        auto& d = t.camera.AddComponent<AudioDistortionFilter>();
        d.distortionLevel = level;
        d.SetEnabled(enabled);
        auto& s = t.Source(Sine(300, 1, 0.8f));
        s.SetLoop(true);
        s.Play();
        const auto left = Channel(t.Render(0.5f), 0);
        return Heard{ToneAmplitude(left, 300), RmsAbove(left, 2000)};
    };
    const Heard clean = hear(0, true), mild = hear(0.3f, true), full = hear(1, true), off = hear(1, false);
    EXPECT_LT(clean.grit, 0.001 * clean.tone);
    EXPECT_GT(mild.grit, 0.01 * clean.tone);
    EXPECT_GT(full.grit, 3 * mild.grit);
    EXPECT_LT(off.grit, 0.001 * clean.tone);
    // The dry sound goes on at full level under the grit.
    EXPECT_NEAR(full.tone, clean.tone, 0.02 * clean.tone);
}

TEST(ListenerEffectsTest, FiltersFollowTheirFieldsFrameByFrame) {
    AudioTestWorld t;
    auto& lp = t.camera.AddComponent<AudioLowPassFilter>();
    lp.cutoffFrequency = 22000;
    auto& s = t.Source(WhiteNoise(1));
    s.SetLoop(true);
    s.Play();
    const double open = RmsAbove(Channel(t.Render(0.3f), 0), 8000);
    lp.cutoffFrequency = 400;  // picked up by the next frame
    EXPECT_LT(RmsAbove(Channel(t.Render(0.3f), 0), 8000), 0.1 * open);
    lp.SetEnabled(false);
    EXPECT_NEAR(RmsAbove(Channel(t.Render(0.3f), 0), 8000), open, 0.05 * open);
}

// A headless world's loopback advances with the frames without mixing: each voice's
// own clock says where it is, so clips still end on time at their pitch.
struct ClockedCase {
    const char* name;
    float pitch;
    bool loop;
    float clipSeconds;
    float playingAt;  // still playing after this much frame time
    float endedBy;    // stopped (and its voice free) by this much; 0 for loops
};

class ClockedPlaybackTest : public ::testing::TestWithParam<ClockedCase> {};

TEST_P(ClockedPlaybackTest, ClipsKeepTheirTimingWithoutAMix) {
    const ClockedCase& c = GetParam();
    core::World world({.contentDir = core::DefaultContentDir(), .headless = true});
    world.log().SetEcho(false);
    auto& audio = world.AddSubsystem<AudioSystem>(
        world, AudioOptions{.output = AudioOptions::Output::Loopback, .sampleRate = kRate});
    auto& s = world.CreateObject("Source").AddComponent<AudioSource>();
    s.playOnAwake = false;
    s.SetClip(Sine(440, c.clipSeconds));
    s.SetPitch(c.pitch);
    s.SetLoop(c.loop);
    s.Play();
    std::vector<float> out(96);
    EXPECT_FALSE(audio.Render(out)) << "a clocked loopback is never mixed";

    const float dt = 1.0f / 60;
    float t = 0;
    const auto runTo = [&](float until) {
        for (; t + dt / 2 < until; t += dt) world.Step(dt);
    };
    runTo(c.playingAt);
    EXPECT_TRUE(s.isPlaying());
    EXPECT_EQ(audio.activeVoiceCount(), 1);
    const float expected = std::fmod(t * c.pitch, c.clipSeconds);
    EXPECT_NEAR(s.time(), expected, 0.001f);

    // A paused clip holds its place through frames.
    s.Pause();
    runTo(t + 1);
    EXPECT_NEAR(s.time(), expected, 0.001f);
    s.UnPause();
    const float resumed = t;
    if (c.endedBy > 0) {
        runTo(resumed + c.endedBy - c.playingAt);
        EXPECT_FALSE(s.isPlaying());
        EXPECT_EQ(audio.activeVoiceCount(), 0);
    } else {
        runTo(resumed + 2 * c.clipSeconds);
        EXPECT_TRUE(s.isPlaying());
        EXPECT_LT(s.time(), c.clipSeconds);
    }
}

INSTANTIATE_TEST_SUITE_P(AudioSourceTest, ClockedPlaybackTest,
                         ::testing::Values(ClockedCase{"OneShotEndsOnTime", 1, false, 0.5f, 0.45f, 0.55f},
                                           ClockedCase{"DoublePitchEndsInHalfTheTime", 2, false, 1, 0.45f, 0.55f},
                                           ClockedCase{"HalfPitchTakesTwiceAsLong", 0.5f, false, 0.5f, 0.95f, 1.05f},
                                           ClockedCase{"LoopWrapsAndPlaysOn", 1, true, 0.3f, 0.7f, 0}),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace engine::audio
