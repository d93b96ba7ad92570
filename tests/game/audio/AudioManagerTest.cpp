/*
 * Drives a registry of named sounds and checks what it leaves on its sources, on the listener and
 * in the mix. A test loads a small scene from JSON text, reaches the registry through its static
 * instance pointer, calls it, then reads playing flags, volumes, pitches and the active voice
 * count. Where audibility matters, it renders a stretch of the loopback mix and measures the
 * loudness. The world belongs to the fixture, and the sources belong to the scene loaded last, so
 * references into a registry are of use only until the next load.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <set>
#include <string>
#include <vector>
#include <nlohmann/json.hpp>

#include "engine/audio/AudioSource.h"
#include "engine/audio/AudioSystem.h"
#include "engine/core/World.h"
#include "game/audio/AudioManager.h"

using Audio::AudioManager;
using Audio::Sound;
using engine::audio::AudioOptions;
using engine::audio::AudioSystem;

namespace {

// A headless world mixing into a loopback device; playback advances only when the
// test renders, so a started source stays playing until it is stopped.
class AudioManagerTest : public ::testing::Test {
protected:
    AudioManagerTest() {
        world.log().SetEcho(false);
        audio = &world.AddSubsystem<AudioSystem>(
            world, AudioOptions{.output = AudioOptions::Output::Loopback, .advanceWithFrames = false});
    }

    // A registry from a scene file's component: `fields` is the JSON after "type".
    AudioManager& Registry(const std::string& fields) {
        // The text is spliced in right after a comma, so `fields` must hold at least one key and
        // must not end in a comma.
        world.scenes().LoadNowFromJson(engine::core::Json::parse(
                                           R"({"objects": [{ "name": "Sounds", "components": [{ "type": "AudioManager", )" +
                                           fields + "}]}]}"),
                                       "Sounds");
        return *AudioManager::Instance;
    }
    // Tests index these lists by position: Button is sounds[0], the two Grapple entries are 1 and
    // 2, and Song is 3. The list lengths matter as well: three footsteps, two jumps and a single
    // wallrun entry are the cases the variant test tells apart.
    AudioManager& Standard() {
        return Registry(R"("sounds": [
            { "name": "Button", "clip": "sound:Button", "volume": 0.6 },
            { "name": "Grapple", "clip": "sound:Grapple" },
            { "name": "Grapple", "clip": "sound:Coin" },
            { "name": "Song", "clip": "sound:MusicTimeTrial", "loop": true, "volume": 0.5 } ],
          "footsteps": [ { "name": "a", "clip": "sound:Footstep1" }, { "name": "b", "clip": "sound:Footstep2" },
                         { "name": "c", "clip": "sound:Footstep3" } ],
          "wallrun": [ { "name": "only", "clip": "sound:Wallrun1" } ],
          "jumps": [ { "name": "a", "clip": "sound:Jump1" }, { "name": "b", "clip": "sound:Jump2" } ])");
    }

    // Loudness of the next `seconds` of the mix.
    double Rms(float seconds) {
        // Two floats per sample frame, one for each channel. At a rate of 48000, 0.05 s would give
        // 2400 frames and 4800 floats. Rendering them also moves playback on by that time.
        std::vector<float> out(static_cast<size_t>(seconds * audio->sampleRate()) * 2);
        EXPECT_TRUE(audio->Render(out));
        double e = 0;
        for (float v : out) e += static_cast<double>(v) * v;
        return std::sqrt(e / static_cast<double>(out.size()));
    }
    // The result points into `list`, so it is valid only while the registry holding that list is
    // loaded.
    static std::vector<const Sound*> Playing(const std::vector<Sound>& list) {
        std::vector<const Sound*> out;
        for (auto& s : list)
            if (s.source->isPlaying()) out.push_back(&s);
        return out;
    }
    static void StopAll(AudioManager& r) {
        for (auto* list : {&r.sounds, &r.footsteps, &r.wallrun, &r.jumps})
            for (auto& s : *list) s.source->Stop();
    }

    // `audio` borrows the subsystem held by `world`; the constructor body sets it after both
    // members have been initialised.
    engine::core::World world{{.contentDir = engine::core::DefaultContentDir(), .headless = true}};
    AudioSystem* audio = nullptr;
};

}  // namespace

TEST_F(AudioManagerTest, TheSceneTemplateGivesEveryEntryASilentSourceWithItsSettings) {
    auto* root = world.Instantiate(world.LoadPrefab("AudioManager"));
    ASSERT_NE(root, nullptr);
    AudioManager& r = *AudioManager::Instance;
    EXPECT_EQ(&r.gameObject(), root);
    size_t entries = 0;
    for (auto* list : {&r.sounds, &r.footsteps, &r.wallrun, &r.jumps})
        for (const Sound& s : *list) {
            SCOPED_TRACE(s.name);
            ++entries;
            ASSERT_TRUE(s.source);
            // The sources sit on the registry's own object, which is why the component count below
            // can be compared with the number of entries.
            EXPECT_EQ(&s.source->gameObject(), root);
            ASSERT_TRUE(s.clip);
            EXPECT_EQ(s.source->clip().get(), s.clip.get());
            EXPECT_FLOAT_EQ(s.source->volume(), s.volume);
            EXPECT_FLOAT_EQ(s.source->pitch(), s.pitch);
            EXPECT_EQ(s.source->loop(), s.loop);
            EXPECT_EQ(s.source->bypassListenerEffects(), s.bypass);
            EXPECT_FALSE(s.source->isPlaying());
        }
    // Equal counts rule out leftover sources that no entry refers to.
    EXPECT_EQ(root->GetComponents<engine::audio::AudioSource>().size(), entries);
    for (const char* name : {"GunPickup", "Hitmarker", "Grapple", "StartSlide", "Slide", "SlowmoStart", "SlowmoEnd",
                             "Button", "Song"})
        EXPECT_NE(r.Find(name), nullptr) << name;

    // The static pointer outlives this world, so it has to be cleared as part of the destruction.
    world.DestroyImmediate(*root);
    EXPECT_EQ(AudioManager::Instance, nullptr);
}

TEST_F(AudioManagerTest, PlayStartsTheFirstEntryOfThatNameOnItsOneSource) {
    AudioManager& r = Standard();
    // A silent baseline, so the loudness measured after Play can only come from Button.
    EXPECT_LT(Rms(0.05f), 1e-6);
    r.Play("Button");
    r.Play("Button");  // restarts: still one voice
    EXPECT_TRUE(r.sounds[0].source->isPlaying());
    EXPECT_EQ(audio->activeVoiceCount(), 1);
    EXPECT_GT(Rms(0.05f), 0.01);

    r.Play("Grapple");
    EXPECT_TRUE(r.sounds[1].source->isPlaying());
    EXPECT_FALSE(r.sounds[2].source->isPlaying());  // a later duplicate is never reached
    // An unknown name and a wrongly cased one are both ignored, which leaves the count at two:
    // Button and the first Grapple.
    r.Play("Nothing");
    r.Play("button");  // names are case-sensitive
    EXPECT_EQ(audio->activeVoiceCount(), 2);

    r.Stop("Grapple");
    EXPECT_FALSE(r.sounds[1].source->isPlaying());
}

TEST_F(AudioManagerTest, MutedOnlyTheMusicPlaysButStopAndTheMusicVolumeStillAct) {
    AudioManager& r = Standard();
    r.Play("Button");
    r.MuteSounds(true);
    EXPECT_TRUE(r.muted);
    EXPECT_FLOAT_EQ(audio->listenerVolume(), 0);
    // Stopping works while muted, and it brings the voice count to zero before the refused plays
    // below.
    r.Stop("Button");
    EXPECT_FALSE(r.sounds[0].source->isPlaying());

    r.Play("Button");
    r.PlayPitched("Grapple", 0.2f);
    r.PlayButton();
    r.PlayFootStep();
    r.PlayLanding();
    r.PlayJump();
    EXPECT_EQ(audio->activeVoiceCount(), 0);
    EXPECT_FLOAT_EQ(r.sounds[1].pitch, 1);  // not even re-pitched

    // Song does start while muted, so unmuting at the end makes it audible without another Play.
    r.Play("Song");
    EXPECT_TRUE(r.Find("Song")->source->isPlaying());
    EXPECT_LT(Rms(0.05f), 1e-6);  // the listener is silent
    r.SetVolume(0.3f);
    EXPECT_FLOAT_EQ(r.Find("Song")->source->volume(), 0.3f);

    r.MuteSounds(false);
    EXPECT_FLOAT_EQ(audio->listenerVolume(), 1);
    EXPECT_GT(Rms(0.2f), 1e-4);
}

TEST_F(AudioManagerTest, TheMusicVolumeOperationsActOnTheSongEntry) {
    AudioManager& r = Standard();
    Sound& song = *r.Find("Song");
    r.MuteMusic();
    EXPECT_FLOAT_EQ(song.volume, 0);
    EXPECT_FLOAT_EQ(song.source->volume(), 0);
    r.SetVolume(0.3f);
    EXPECT_FLOAT_EQ(song.source->volume(), 0.3f);
    // Unmuting restores neither the scene's 0.5 nor the 0.3 set above: the entry stores 1.15 and
    // the source reads 1.
    r.UnmuteMusic();
    EXPECT_FLOAT_EQ(song.volume, 1.15f);
    EXPECT_FLOAT_EQ(song.source->volume(), 1);  // a source plays no louder than 1
    EXPECT_FLOAT_EQ(r.sounds[0].source->volume(), 0.6f);
}

TEST_F(AudioManagerTest, VariantPicksNeverReachTheLastOfSeveralAndAlwaysPlayASingleOne) {
    AudioManager& r = Standard();
    std::set<std::string> footsteps, jumps;
    // If two footsteps are equally likely, the chance that 300 rounds produce only one of them is
    // 2 * 0.5^300, so comparing exact sets is stable.
    for (int i = 0; i < 300; ++i) {
        // Without this, variants from earlier rounds would still be playing and the counts of one
        // would fail.
        StopAll(r);
        r.PlayFootStep();
        r.PlayJump();
        r.PlayLanding();
        auto f = Playing(r.footsteps), j = Playing(r.jumps), w = Playing(r.wallrun);
        ASSERT_EQ(f.size(), 1u);
        ASSERT_EQ(j.size(), 1u);
        ASSERT_EQ(w.size(), 1u);
        footsteps.insert(f[0]->name);
        jumps.insert(j[0]->name);
    }
    // With three entries only the first two are heard, and with two only the first. A list of one
    // is the exception, as the wallrun count in the loop shows.
    EXPECT_EQ(footsteps, (std::set<std::string>{"a", "b"}));
    EXPECT_EQ(jumps, (std::set<std::string>{"a"}));

    // The last round's sounds were not stopped, so the zero count below also needs this load to
    // end the old scene's voices.
    AudioManager& empty = Registry(R"("sounds": [])");
    empty.PlayFootStep();  // no variants: nothing to play
    EXPECT_EQ(audio->activeVoiceCount(), 0);
}

TEST_F(AudioManagerTest, PitchedPlaysKeepTheirRandomPitchForLaterPlays) {
    AudioManager& r = Standard();
    std::set<float> pitches;
    for (int i = 0; i < 50; ++i) {
        r.PlayPitched("Grapple", 0.2f);
        const float p = r.sounds[1].pitch;
        // The bounds are fixed at 1 ± 0.2 for all 50 plays, so each draw starts from the base
        // pitch and not from the previous result.
        ASSERT_GE(p, 0.8f);
        ASSERT_LE(p, 1.2f);
        EXPECT_FLOAT_EQ(r.sounds[1].source->pitch(), p);
        pitches.insert(p);
    }
    // Leaves room for a few repeated values while still showing that the pitch is drawn afresh on
    // each play.
    EXPECT_GT(pitches.size(), 40u);
    const float last = r.sounds[1].pitch;
    r.Play("Grapple");
    EXPECT_FLOAT_EQ(r.sounds[1].source->pitch(), last);
    EXPECT_FLOAT_EQ(r.sounds[2].pitch, 1);  // the duplicate name is untouched

    for (int i = 0; i < 20; ++i) {
        r.PlayButton();
        // The accepted range is 0.77 to 0.83, with 1e-6 added for float rounding.
        EXPECT_NEAR(r.sounds[0].source->pitch(), 0.8f, 0.03f + 1e-6f);
    }
    EXPECT_TRUE(r.sounds[0].source->isPlaying());
}
