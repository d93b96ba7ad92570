// The generated sound set: complete, audible, seamless where it loops, and the same
// bytes on every run of the generator.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <sstream>
#include <unistd.h>
#include <nlohmann/json.hpp>

#include "engine/audio/AudioClip.h"
#include "engine/audio/AudioDistortionFilter.h"
#include "engine/audio/AudioLowPassFilter.h"
#include "engine/audio/AudioSystem.h"
#include "engine/core/World.h"
#include "tests/engine/audio/AudioTestWorld.h"

namespace engine::audio {
namespace {

namespace fs = std::filesystem;

// Every clip the game's scenes and templates name.
const char* const kGameSounds[] = {
    "GunPickup", "Hitmarker", "Grapple", "StartSlide", "Slide", "SlowmoStart", "SlowmoEnd", "Button",
    "ButtonClick", "Footstep1", "Footstep2", "Footstep3", "Footstep4", "Wallrun1", "Wallrun2", "Wallrun3",
    "Jump1", "Jump2", "Jump3", "Gunshot", "BulletHit", "EnemyHit", "Thump", "Explosion", "Destruction",
    "GlassShatter", "Coin", "LevelComplete", "LevelFailed", "Wind", "Foley", "MusicMenu", "MusicLevel",
    "MusicTimeTrial",
};

// index.txt: name -> loops.
std::map<std::string, bool> ReadIndex(const fs::path& dir) {
    // A line "Wind loop" gives Wind -> true; any other second word, or none, gives false, and
    // blank lines are skipped. A missing file gives an empty map, not an error.
    std::map<std::string, bool> out;
    std::ifstream in(dir / "index.txt");
    for (std::string line; std::getline(in, line);) {
        std::istringstream words(line);
        std::string name, flag;
        words >> name >> flag;
        if (!name.empty()) out[name] = flag == "loop";
    }
    return out;
}

// Binary mode keeps line-ending translation out of the comparison. A file that can't be opened
// reads as an empty string, so it fails to match one with content.
std::string Bytes(const fs::path& file) {
    std::ifstream in(file, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), {}};
}

TEST(SoundAssetsTest, TheIndexListsEveryGameSoundAndNothingElse) {
    const auto index = ReadIndex(engine::core::DefaultAssetsDir() / "sounds");
    ASSERT_FALSE(index.empty()) << "no index.txt in " << engine::core::DefaultAssetsDir() / "sounds";
    for (const char* name : kGameSounds) EXPECT_TRUE(index.contains(name)) << name;
    for (const auto& [name, loops] : index) {
        // The loop above finds sounds missing from the index, this one finds extras. A count of
        // exactly 1 also catches a name listed twice in kGameSounds, and the string_view compares
        // text, not pointers.
        EXPECT_TRUE(std::ranges::count(kGameSounds, std::string_view(name)) == 1) << name << " is not a game sound";
        EXPECT_TRUE(fs::exists(SoundPath(name))) << name;
        // Only the music, Wind and Foley may loop: a one-shot marked "loop" fails just as music
        // without the mark does.
        EXPECT_EQ(loops, std::string_view(name).starts_with("Music") || name == "Wind" || name == "Foley") << name;
    }
}

// One clip of the set with the measurements its checks share.
class GameSoundTest : public ::testing::TestWithParam<const char*> {
protected:
    // A fatal failure here keeps the test body from running, so the tests can use clip_ without a
    // null check.
    void SetUp() override {
        const auto index = ReadIndex(engine::core::DefaultAssetsDir() / "sounds");
        ASSERT_TRUE(index.contains(GetParam()));
        loops_ = index.at(GetParam());
        std::string error;
        clip_ = AudioClip::Load(SoundPath(GetParam()), &error);
        ASSERT_TRUE(clip_) << error;
    }

    float Sample(int frame, int channel) const {
        return clip_->samples()[static_cast<size_t>(frame * clip_->channels() + channel)];
    }

    // Level of consecutive 10 ms windows of the channels' mean, in dB below the loudest.
    std::vector<double> WindowLevels() const {
        // 441 frames at 44100 Hz, 480 at 48000; a shorter piece left at the end is not measured.
        const int window = clip_->rate() / 100;
        std::vector<double> rms;
        for (int start = 0; start + window <= clip_->frames(); start += window) {
            double e = 0;
            for (int i = start; i < start + window; ++i) {
                double m = 0;
                for (int c = 0; c < clip_->channels(); ++c) m += Sample(i, c);
                m /= clip_->channels();
                e += m * m;
            }
            rms.push_back(std::sqrt(e / window));
        }
        const double top = *std::ranges::max_element(rms);
        // A window at 0.05 under a loudest of 0.5 reads 20 * log10(0.1) = -20 dB. The 1e-9 floor
        // keeps a window of pure zeros from giving minus infinity.
        for (double& r : rms) r = 20 * std::log10(std::max(r, 1e-9) / top);
        return rms;
    }

    std::shared_ptr<AudioClip> clip_;
    bool loops_ = false;
};

TEST_P(GameSoundTest, IsLoudButNeverClippedAndFitsItsUse) {
    float peak = 0;
    for (float v : clip_->samples()) peak = std::max(peak, std::abs(v));
    EXPECT_GT(peak, 0.5f);
    EXPECT_LE(peak, 0.95f) << "no headroom left for resampling";
    EXPECT_GT(testing::Rms(clip_->samples()), 0.01);
    // A clipped mix shows flat tops: a run of samples stuck at the peak. Even a 28 Hz
    // sine stays within a step of 16-bit of its crest for only a few samples.
    const int ch = clip_->channels(), longest = clip_->rate() / 1000;
    for (int c = 0; c < ch; ++c) {
        int run = 0;
        for (int i = 0; i < clip_->frames(); ++i) {
            // Within two 16-bit steps of the peak, on either side of zero, counts as stuck; a
            // sample further off restarts the run. `longest` is 1 ms: 44 samples at 44100 Hz, 48
            // at 48000.
            run = std::abs(Sample(i, c)) >= peak - 2.0f / 32768 ? run + 1 : 0;
            ASSERT_LT(run, longest) << "flat top at " << i << " on channel " << c;
        }
    }
    EXPECT_TRUE(clip_->rate() == 44100 || clip_->rate() == 48000);
    // Wind and Foley loop too, but they are held to the short limit with the one-shots.
    if (std::string_view(GetParam()).starts_with("Music")) {
        EXPECT_GE(clip_->length(), 8);
        EXPECT_LE(clip_->length(), 16);
    } else {
        EXPECT_LE(clip_->length(), 4);
    }
}

TEST_P(GameSoundTest, SoundsFromTheFirstMomentWithNoDeadAir) {
    const auto db = WindowLevels();
    ASSERT_GE(db.size(), 3u);
    EXPECT_GT(db.front(), -40) << "starts late";
    if (loops_) {
        // A loop is heard for as long as it plays: no window falls away to nothing.
        for (size_t i = 0; i < db.size(); ++i) ASSERT_GT(db[i], -35) << "quiet at " << i * 10 << " ms";
        return;
    }
    // A one-shot may breathe between its parts, but never falls silent inside itself,
    // and ends soon after it can no longer be heard, on zero.
    size_t lastHeard = 0, gap = 0, longestGap = 0;
    // Windows at 0, -50, -50, -10, -45 and -70 dB give longestGap 2, because the -10 closes the
    // gap, and lastHeard 4, because -45 is still above -60. The closing fade never enters
    // longestGap, since no louder window follows it; the tail check covers it with (6 - 1 - 4) *
    // 10 = 10 ms.
    for (size_t i = 0; i < db.size(); ++i) {
        if (db[i] > -60) lastHeard = i;
        if (db[i] < -40) {
            ++gap;
        } else {
            longestGap = std::max(longestGap, gap);  // a quiet stretch that sound follows
            gap = 0;
        }
    }
    EXPECT_LE(longestGap * 10, 200u) << "a silent gap inside the sound (ms)";
    EXPECT_LE((db.size() - 1 - lastHeard) * 10, 50u) << "dead air at the end (ms)";
    for (int c = 0; c < clip_->channels(); ++c) {
        EXPECT_LT(std::abs(Sample(0, c)), 0.02f) << "a click as it starts";
        EXPECT_LT(std::abs(Sample(clip_->frames() - 1, c)), 0.02f) << "a click as it ends";
    }
}

// The clip name becomes the test's suffix, so a failure shows which sound it is. GoogleTest takes
// only letters, digits and underscores there, and no name twice.
INSTANTIATE_TEST_SUITE_P(SoundAssetsTest, GameSoundTest, ::testing::ValuesIn(kGameSounds),
                         [](const auto& info) { return std::string(info.param); });

TEST(SoundAssetsTest, LoopSeamsStepLikeTheSamplesAroundThem) {
    for (const auto& [name, loops] : ReadIndex(engine::core::DefaultAssetsDir() / "sounds")) {
        if (!loops) continue;
        SCOPED_TRACE(name);
        auto clip = AudioClip::Load(SoundPath(name));
        ASSERT_TRUE(clip);
        const int ch = clip->channels(), n = clip->frames(), near = clip->rate() / 200;  // 5 ms either side
        const auto at = [&](int i, int c) { return clip->samples()[static_cast<size_t>(i * ch + c)]; };
        // `neighbours` becomes the largest step between adjacent samples just after the start and
        // just before the end. If that is 0.03, the jump from the last sample back to the first
        // may be up to 0.03 as well; a larger one could be heard as a click on each repeat.
        for (int c = 0; c < ch; ++c) {
            float neighbours = 0;
            for (int i = 1; i < near; ++i)
                neighbours = std::max({neighbours, std::abs(at(i, c) - at(i - 1, c)),
                                       std::abs(at(n - i, c) - at(n - i - 1, c))});
            EXPECT_LE(std::abs(at(0, c) - at(n - 1, c)), neighbours) << "channel " << c;
        }
    }
}

TEST(SoundAssetsTest, GeneratorWritesTheSameBytesEveryRun) {
    // The process id keeps test processes running at once out of each other's folders.
    const fs::path base = fs::temp_directory_path() / ("kinetic-soundgen-" + std::to_string(::getpid()));
    const fs::path a = base / "a", b = base / "b";
    // Both paths are quoted for the shell, so spaces in them survive. A non-zero exit stops the
    // test before anything is compared.
    for (const auto& dir : {a, b})
        ASSERT_EQ(std::system((KINETIC_EMULATOR " \"" + std::string(KINETIC_SOUNDGEN) + "\" \"" + dir.string() + "\"").c_str()), 0);
    const fs::path built = engine::core::DefaultAssetsDir() / "sounds";
    int files = 0;
    // Each file must match the second run and also the set in the assets folder, so a generator
    // changed without rebuilding the sounds fails here.
    for (const auto& entry : fs::directory_iterator(a)) {
        const auto file = entry.path().filename();
        SCOPED_TRACE(file.string());
        const std::string bytes = Bytes(entry.path());
        EXPECT_EQ(bytes, Bytes(b / file));
        EXPECT_EQ(bytes, Bytes(built / file));
        ++files;
    }
    // The loop visits only what the generator wrote; equal counts catch a file in the assets
    // folder that it does not make.
    EXPECT_EQ(files, static_cast<int>(std::distance(fs::directory_iterator(built), {})));
    fs::remove_all(base);
}

TEST(SoundAssetsTest, SceneFilesNameSoundsWithOrWithoutAnAudioSystem) {
    const core::Json scene = core::Json::parse(R"({"objects": [
        {"name": "Pickup", "components": [
            {"type": "AudioSource", "clip": "sound:GunPickup", "volume": 0.7, "loop": true,
             "playOnAwake": false, "spatialBlend": 1, "bypassListenerEffects": true}]},
        {"name": "Camera", "components": [
            {"type": "AudioListener"},
            {"type": "AudioLowPassFilter", "cutoffFrequency": 400, "lowpassResonanceQ": 1.5},
            {"type": "AudioDistortionFilter", "distortionLevel": 0.14}]}]})");
    // The source must get its clip and settings from the scene whether or not an AudioSystem is
    // there to play it.
    for (bool withAudio : {false, true}) {
        SCOPED_TRACE(withAudio ? "with an audio system" : "without");
        core::World world({.contentDir = core::DefaultContentDir(), .headless = true});
        if (withAudio) world.AddSubsystem<AudioSystem>(world);
        world.scenes().LoadNowFromJson(scene, "Test");
        auto* s = world.FindObjectOfType<AudioSource>();
        ASSERT_TRUE(s && s->clip());
        EXPECT_EQ(s->clip().name(), "GunPickup");
        EXPECT_GT(s->clip()->length(), 0.1f);
        EXPECT_FLOAT_EQ(s->volume(), 0.7f);
        EXPECT_TRUE(s->loop() && s->bypassListenerEffects());
        EXPECT_FALSE(s->playOnAwake);
        EXPECT_FLOAT_EQ(world.Find("Camera")->GetComponent<AudioLowPassFilter>()->cutoffFrequency, 400);
        EXPECT_FLOAT_EQ(world.Find("Camera")->GetComponent<AudioDistortionFilter>()->distortionLevel, 0.14f);
    }
    // An unknown sound name must fail the load with ContentError, even with no AudioSystem added.
    core::World world({.contentDir = core::DefaultContentDir(), .headless = true});
    const core::Json bad = core::Json::parse(
        R"({"objects": [{"name": "X", "components": [{"type": "AudioSource", "clip": "sound:NoSuchSound"}]}]})");
    EXPECT_THROW(world.scenes().LoadNowFromJson(bad, "Bad"), core::ContentError);
}

TEST(SoundAssetsTest, ASilentWorldSaysSoOnceAndStillPlays) {
    core::World world({.contentDir = core::DefaultContentDir(), .headless = true});
    // Capture starts before the AudioSystem is added, so a line logged while it is set up is
    // counted at the end.
    world.log().SetCapture(true);
    world.log().SetEcho(false);
    auto& audio = world.AddSubsystem<AudioSystem>(world);
    EXPECT_TRUE(audio.silent());
    auto& go = world.CreateObject("Music");
    auto& s = go.AddComponent<AudioSource>();
    s.SetClip({"MusicMenu", audio.LoadClip("MusicMenu")});
    s.Play();
    EXPECT_TRUE(s.isPlaying());
    // Headless playback advances with real frame time: a short clip ends.
    auto& blip = go.AddComponent<AudioSource>();
    blip.SetClip({"Coin", audio.LoadClip("Coin")});
    blip.Play();
    // Sixty frames of 1/60 s make one second. Coin must have ended by then, while MusicMenu, at
    // least 8 s long by the checks above, is one second in, give or take three frames.
    world.Run(60, 1.0f / 60);
    EXPECT_FALSE(blip.isPlaying());
    EXPECT_TRUE(s.isPlaying());
    EXPECT_NEAR(s.time(), 1.0f, 0.05f);
    // One line in the whole log, though two sources played; the ternary keeps the failure message
    // from indexing an empty list.
    EXPECT_EQ(world.log().lines().size(), 1u) << (world.log().lines().empty() ? "" : world.log().lines()[0]);
    EXPECT_EQ(audio.LoadClip("MusicMenu"), s.clip().shared());  // one copy per world
}

}  // namespace
}  // namespace engine::audio
