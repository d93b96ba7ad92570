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

std::string Bytes(const fs::path& file) {
    std::ifstream in(file, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), {}};
}

TEST(SoundAssetsTest, EveryGameSoundExistsIsAudibleAndShort) {
    const auto index = ReadIndex(AssetsDir() / "sounds");
    ASSERT_FALSE(index.empty()) << "no index.txt in " << AssetsDir() / "sounds";
    for (const char* name : kGameSounds) {
        SCOPED_TRACE(name);
        EXPECT_TRUE(index.contains(name));
        std::string error;
        auto clip = AudioClip::Load(SoundPath(name), &error);
        ASSERT_TRUE(clip) << error;
        float peak = 0;
        for (float v : clip->samples()) peak = std::max(peak, std::abs(v));
        EXPECT_GT(peak, 0.5f);
        EXPECT_GT(testing::Rms(clip->samples()), 0.01);
        EXPECT_TRUE(clip->rate() == 44100 || clip->rate() == 48000);
        const bool music = std::string_view(name).starts_with("Music");
        if (music) {
            EXPECT_GE(clip->length(), 8);
            EXPECT_LE(clip->length(), 16);
        } else {
            EXPECT_LE(clip->length(), 4);
        }
    }
    for (const auto& [name, loops] : index) EXPECT_TRUE(fs::exists(SoundPath(name))) << name;
}

TEST(SoundAssetsTest, LoopsJoinWithoutAClick) {
    for (const auto& [name, loops] : ReadIndex(AssetsDir() / "sounds")) {
        if (!loops) continue;
        SCOPED_TRACE(name);
        auto clip = AudioClip::Load(SoundPath(name));
        ASSERT_TRUE(clip);
        const int ch = clip->channels(), n = clip->frames();
        const auto& s = clip->samples();
        for (int c = 0; c < ch; ++c) {
            // The step from the last sample back to the first must look like any other
            // step of the clip, not like an outlier.
            std::vector<float> steps;
            for (int i = 1; i < n; ++i) steps.push_back(std::abs(s[i * ch + c] - s[(i - 1) * ch + c]));
            const size_t p99 = steps.size() * 99 / 100;
            std::nth_element(steps.begin(), steps.begin() + static_cast<std::ptrdiff_t>(p99), steps.end());
            EXPECT_LE(std::abs(s[c] - s[(n - 1) * ch + c]), steps[p99]) << "channel " << c;
        }
    }
}

TEST(SoundAssetsTest, GeneratorWritesTheSameBytesEveryRun) {
    const fs::path base = fs::temp_directory_path() / ("kinetic-soundgen-" + std::to_string(::getpid()));
    const fs::path a = base / "a", b = base / "b";
    for (const auto& dir : {a, b})
        ASSERT_EQ(std::system((KINETIC_EMULATOR " \"" + std::string(KINETIC_SOUNDGEN) + "\" \"" + dir.string() + "\"").c_str()), 0);
    const fs::path built = AssetsDir() / "sounds";
    int files = 0;
    for (const auto& entry : fs::directory_iterator(a)) {
        const auto file = entry.path().filename();
        SCOPED_TRACE(file.string());
        const std::string bytes = Bytes(entry.path());
        EXPECT_EQ(bytes, Bytes(b / file));
        EXPECT_EQ(bytes, Bytes(built / file));
        ++files;
    }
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
    core::World world({.contentDir = core::DefaultContentDir(), .headless = true});
    const core::Json bad = core::Json::parse(
        R"({"objects": [{"name": "X", "components": [{"type": "AudioSource", "clip": "sound:NoSuchSound"}]}]})");
    EXPECT_THROW(world.scenes().LoadNowFromJson(bad, "Bad"), core::ContentError);
}

TEST(SoundAssetsTest, ASilentWorldSaysSoOnceAndStillPlays) {
    core::World world({.contentDir = core::DefaultContentDir(), .headless = true});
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
    world.Run(60, 1.0f / 60);
    EXPECT_FALSE(blip.isPlaying());
    EXPECT_TRUE(s.isPlaying());
    EXPECT_NEAR(s.time(), 1.0f, 0.05f);
    EXPECT_EQ(world.log().lines().size(), 1u) << (world.log().lines().empty() ? "" : world.log().lines()[0]);
    EXPECT_EQ(audio.LoadClip("MusicMenu"), s.clip().shared());  // one copy per world
}

}  // namespace
}  // namespace engine::audio
