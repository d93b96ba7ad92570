// The time-trial music, the player's wind and movement sounds, the one-shot variant
// picker and the persistent music player, in headless worlds with the real engine.
#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <set>
#include <string>

#include "engine/audio/AudioSource.h"
#include "engine/audio/AudioSystem.h"
#include "engine/core/World.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/physics/Rigidbody.h"
#include "game/audio/Music.h"
#include "game/audio/PlayerAudio.h"
#include "game/audio/RandomSfx.h"
#include "game/audio/SoundManager.h"
#include "game/core/GameFloor.h"

namespace game::audio {
namespace {

using engine::core::Json;
using game::core::GameFloor;

constexpr float kFrame = 1.0f / 60;

// Each test gets its own world, with the subsystems added before any scene is loaded. The tests
// steer components through the world's GameFloor and advance time explicitly.
struct AudioWorld : ::testing::Test {
    engine::core::World world{{.contentDir = engine::core::DefaultContentDir(), .headless = true}};
    AudioWorld() {
        world.log().SetEcho(false);
        world.log().SetCapture(true);
        world.AddSubsystem<engine::physics::PhysicsWorld>(world);
        world.AddSubsystem<engine::audio::AudioSystem>(world);
    }
    // `objects` is the text of a whole JSON array, brackets included.
    void Load(const std::string& objects) {
        world.scenes().LoadNowFromJson(Json::parse("{\"objects\": " + objects + "}"), "Audio");
    }
    // Adding 0.5 rounds to the nearest frame, so 0.6 s is 36 frames even if the float quotient
    // falls just below 36.
    void Seconds(float s) { world.Run(static_cast<int>(s / kFrame + 0.5f), kFrame); }
    GameFloor& floor() { return GameFloor::Of(world); }
};

// ---- Music ------------------------------------------------------------------

class MusicTest : public AudioWorld, public ::testing::WithParamInterface<float> {};

TEST_P(MusicTest, EasesBetweenQuietAndFullWithTheRunTimesTheSetting) {
    const float setting = GetParam();
    Load(R"([{"name": "Music", "components": [
        {"type": "AudioSource", "clip": "sound:MusicTimeTrial", "loop": true}, {"type": "Music"}]}])");
    Music& m = *Music::Instance();
    auto& source = *m.music;
    // Read before any frame has run and before a setting is published, so this is the starting
    // volume and not one that has been eased to.
    EXPECT_FLOAT_EQ(source.volume(), 0.04f);
    EXPECT_TRUE(source.isPlaying());
    // The settings state publishes the music setting; the player takes it.
    game::core::SettingsValues v;
    v.live = true;
    v.music = setting;
    // The multiplier is checked with no frame in between, so the change has to arrive during this
    // call.
    floor().ChangeSetting(game::core::Setting::Music, v);
    EXPECT_FLOAT_EQ(m.multiplier, setting);

    // Five seconds is more than eight smooth times of 0.6 s, enough for the rest of the ease to
    // fall below the 1e-3 tolerance.
    Seconds(5);
    EXPECT_NEAR(source.volume(), Music::kIdleVolume * setting, 1e-3);
    floor().run.playing = true;
    Seconds(0.6f);
    const float partWay = source.volume();
    Seconds(5);
    EXPECT_NEAR(source.volume(), Music::kPlayingVolume * setting, 1e-3);
    // With a setting of 0 both bounds would be 0 and the strict comparisons could not hold.
    if (setting > 0) {
        // Smooth time 0.6: well on the way, not yet there, after 0.6 s.
        EXPECT_GT(partWay, 0.4f * Music::kPlayingVolume * setting);
        EXPECT_LT(partWay, 0.9f * Music::kPlayingVolume * setting);
    }
    floor().run.playing = false;
    Seconds(5);
    EXPECT_NEAR(source.volume(), Music::kIdleVolume * setting, 1e-3);
    // The 1e-3 tolerance above would accept a faint sound, so the zero setting gets a tighter
    // limit.
    if (setting == 0) {
        EXPECT_LT(source.volume(), 1e-6f) << "music 0 is silent in every state";
    }
}

INSTANTIATE_TEST_SUITE_P(Music, MusicTest, ::testing::Values(1.0f, 0.5f, 0.0f));

TEST_F(AudioWorld, MusicHoldsItsVolumeWhileTimeIsFrozen) {
    Load(R"([{"name": "Music", "components": [
        {"type": "AudioSource", "clip": "sound:MusicTimeTrial", "loop": true}, {"type": "Music"}]}])");
    auto& source = *Music::Instance()->music;
    floor().run.playing = true;
    // Freezing part of the way through the ease matters: a volume that had already settled would
    // hold still even if the music ignored the time scale.
    Seconds(0.3f);
    const float before = source.volume();
    world.time().SetTimeScale(0);
    // Frames still run here, but scaled time does not advance, so the ease must not move either.
    Seconds(2);
    EXPECT_FLOAT_EQ(source.volume(), before);
    world.time().SetTimeScale(1);
    // The ease resumes and reaches the full playing volume. No setting was published in this test,
    // so the target has no factor on it.
    Seconds(5);
    EXPECT_NEAR(source.volume(), Music::kPlayingVolume, 1e-3);
}

// ---- PlayerAudio --------------------------------------------------------------

// Just enough of a player controller: whether it stands on the ground.
struct GroundFlag final : game::core::IPlayer {
    // SetUp fills this before handing the flag to the floor, because playerObject() dereferences
    // it unchecked.
    engine::core::GameObject* object = nullptr;
    bool grounded = false;
    engine::core::GameObject& playerObject() override { return *object; }
    bool IsDead() const override { return false; }
    bool IsGrounded() const override { return grounded; }
    bool IsCrouching() const override { return false; }
    void KillPlayer() override {}
    void Pause() override {}
    void Respawn() override {}
    void Slowmo(float, float) override {}
    void Explode() override {}
    // No body and no velocity are offered through this interface. The tests set the speed on the
    // Rigidbody of the Player object instead.
    engine::physics::Rigidbody* GetRb() const override { return nullptr; }
    engine::physics::Collider* GetPlayerCollider() const override { return nullptr; }
    engine::core::Transform* GetPlayerCamTransform() const override { return nullptr; }
    common::Vec3 GetVelocity() const override { return {}; }
    float GetActionMeter() const override { return 0; }
    common::Vec3 HitPoint() override { return {}; }
    bool HasGun() const override { return false; }
    common::Vec2 FindVelRelativeToLook() const override { return {}; }
    float GetFallSpeed() const override { return 0; }
    float GetRecoil() const override { return 0; }
    common::Vec3 GetGrapplePoint() const override { return {}; }
};

class PlayerAudioTest : public AudioWorld {
protected:
    // Gravity is off so that the body's speed is the one Move sets. The wind and foley references
    // are resolved by id to the looping sources on the two children.
    void SetUp() override {
        Load(R"([{"name": "Player", "components": [
            {"type": "Rigidbody", "useGravity": false}, {"type": "PlayerAudio", "wind": "#wind", "foley": "#foley"}],
          "children": [
            {"name": "Wind", "id": "wind", "components": [{"type": "AudioSource", "clip": "sound:Wind", "loop": true}]},
            {"name": "Foley", "id": "foley", "components": [{"type": "AudioSource", "clip": "sound:Foley", "loop": true}]}]}])");
        player = world.Find("Player");
        flag.object = player;
        auto* owner = player->GetComponent<PlayerAudio>();
        // The flag is not a component, so the PlayerAudio component is passed along with it as the
        // owner.
        floor().player.Set(*owner, flag);
        world.Step(kFrame);
    }
    // Holds the body at `speed` for `seconds`.
    void Move(float speed, bool grounded, float seconds) {
        // The flag keeps this value after Move returns, until the next call changes it.
        flag.grounded = grounded;
        for (int i = 0; i < static_cast<int>(seconds / kFrame + 0.5f); ++i) {
            // Set again before every step, so that nothing in the simulation can change the speed
            // over a long hold.
            player->GetComponent<engine::physics::Rigidbody>()->SetVelocity({0, 0, speed});
            world.Step(kFrame);
        }
    }
    float foley() { return world.Find("Player/Foley")->GetComponent<engine::audio::AudioSource>()->volume(); }
    float wind() { return world.Find("Player/Wind")->GetComponent<engine::audio::AudioSource>()->volume(); }

    engine::core::GameObject* player = nullptr;
    GroundFlag flag;
};

// One steady speed and the foley volume it should settle at; the wind is expected at half that
// value.
struct SpeedCase {
    const char* name;
    float speed;
    bool grounded;
    float foley;  // after a few seconds
};

class PlayerAudioThresholdTest : public PlayerAudioTest, public ::testing::WithParamInterface<SpeedCase> {};

TEST_P(PlayerAudioThresholdTest, SoundsFollowTheSpeedFromTheirThresholds) {
    const SpeedCase& c = GetParam();
    // Three seconds let the fade settle to within the 0.01 tolerance, so the result depends on the
    // speed and not on the fade rate.
    Move(c.speed, c.grounded, 3);
    EXPECT_NEAR(foley(), c.foley, 0.01f);
    EXPECT_NEAR(wind(), c.foley * 0.5f, 0.01f);
}

// The expected volumes follow a ramp 30 units of speed wide, clamped to 0 and 1. On the ground it
// starts at 20, so 35 gives 15 / 30 = 0.5 and 50 gives 1. In the air it starts at 10, so 15 gives
// 5 / 30 = 1/6 and 40 gives 1.
INSTANTIATE_TEST_SUITE_P(
    PlayerAudio, PlayerAudioThresholdTest,
    ::testing::Values(SpeedCase{"StandingIsSilent", 0, true, 0}, SpeedCase{"WalkingIsSilent", 8, true, 0},
                      SpeedCase{"GroundBelowTwentyIsSilent", 19.5f, true, 0},
                      SpeedCase{"GroundAtThirtyFiveIsHalf", 35, true, 0.5f},
                      SpeedCase{"GroundAtFiftyIsFull", 50, true, 1}, SpeedCase{"GroundBeyondStaysFull", 80, true, 1},
                      SpeedCase{"AirBelowTenIsSilent", 9, false, 0}, SpeedCase{"AirAtFifteenFadesIn", 15, false, 1.0f / 6},
                      SpeedCase{"AirAtFortyIsFull", 40, false, 1}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(PlayerAudioTest, JumpingOffAtFifteenFadesInAndLandingFadesOut) {
    // On the ground 15 lies below the ramp's start, so its target is (15 - 20) / 30 = -1/6, while
    // the volume reads 0.
    Move(15, true, 1);
    EXPECT_EQ(foley(), 0);
    // The ground's negative target has to be climbed out of first: heard from about 0.3 s.
    Move(15, false, 0.4f);
    EXPECT_GT(foley(), 0);
    // The limit is 0.125, three quarters of the final 1/6.
    EXPECT_LT(foley(), 0.75f / 6) << "a fade, not a jump";
    Move(15, false, 2);
    EXPECT_NEAR(foley(), 1.0f / 6, 0.01f);
    Move(15, true, 2);
    // An exact comparison works because the ground target is below zero: the fade crosses zero
    // instead of creeping towards it.
    EXPECT_EQ(foley(), 0);
}

TEST_F(PlayerAudioTest, PausingSilencesBothAtOnceAndTheyFadeInAgainFromZero) {
    Move(50, true, 3);
    ASSERT_NEAR(foley(), 1, 0.01f);
    floor().run.paused = true;
    // With time frozen a fade could not make progress, so the silence one step later has to be set
    // directly.
    world.time().SetTimeScale(0);
    Move(50, true, kFrame);
    EXPECT_EQ(foley(), 0);
    EXPECT_EQ(wind(), 0);
    // The body is still given a speed of 50, which would mean full volume, so the pause has to
    // keep overriding it.
    Move(50, true, 1);
    EXPECT_EQ(foley(), 0);
    floor().run.paused = false;
    world.time().SetTimeScale(1);
    // Three frames: long enough to hear something, and too short to be near full volume unless the
    // sounds had resumed at their old level.
    Move(50, true, 0.05f);
    EXPECT_GT(foley(), 0);
    EXPECT_LT(foley(), 0.5f);
}

// ---- RandomSfx ----------------------------------------------------------------

struct PickCase {
    // `clips` takes that many names from the start of the test's list of three, so it must not
    // exceed 3. `heard` is the exact set of clips expected over all rounds.
    const char* name;
    int clips;
    std::set<std::string> heard;
};

class RandomSfxTest : public AudioWorld, public ::testing::WithParamInterface<PickCase> {};

TEST_P(RandomSfxTest, PlaysOnceAtALowerPitchAndNeverTheLastOfSeveral) {
    const char* names[] = {"Footstep1", "Footstep2", "Footstep3"};
    Json clips = Json::array();
    for (int i = 0; i < GetParam().clips; ++i) clips.push_back(std::string("sound:") + names[i]);
    std::set<std::string> heard;
    // Each load yields one pick. With two equally likely clips, the chance of 60 rounds missing
    // one is 2 * 0.5^60, about 2e-18.
    for (int i = 0; i < 60; ++i) {
        // The source starts disabled and without a clip, so the checks below pass only if
        // RandomSfx supplies the clip, enables the source and plays it.
        Json object = {{"name", "Sfx"},
                       {"components",
                        {{{"type", "AudioSource"}, {"enabled", false}}, {{"type", "RandomSfx"}, {"sounds", clips}}}}};
        world.scenes().LoadNowFromJson(Json{{"objects", Json::array({object})}}, "Sfx");
        auto* source = world.FindObjectOfType<engine::audio::AudioSource>();
        ASSERT_TRUE(source && source->enabled());
        EXPECT_TRUE(source->isPlaying());
        EXPECT_FALSE(source->loop());
        EXPECT_GE(source->pitch(), 0.7f - 1e-5f);
        EXPECT_LE(source->pitch(), 1.1f + 1e-5f);
        heard.insert(source->clip().name());
    }
    EXPECT_EQ(heard, GetParam().heard);
}

// A single clip is still played although it is also the last one; with three, the third is never
// heard.
INSTANTIATE_TEST_SUITE_P(RandomSfx, RandomSfxTest,
                         ::testing::Values(PickCase{"OneClip", 1, {"Footstep1"}},
                                           PickCase{"ThreeClips", 3, {"Footstep1", "Footstep2"}}),
                         [](const auto& info) { return std::string(info.param.name); });

// ---- SoundManager -------------------------------------------------------------

const char* kSoundManager = R"({"name": "SoundManager", "components": [
    {"type": "AudioSource", "id": "m%", "playOnAwake": false},
    {"type": "AudioSource", "id": "s%", "playOnAwake": false, "loop": true},
    {"type": "AudioSource", "id": "j%", "playOnAwake": false},
    {"type": "SoundManager", "mainMenuSound": "sound:MusicMenu", "gamePlaySound": "sound:MusicLevel",
     "buttonClick": "sound:ButtonClick", "levelFailed": "sound:LevelFailed", "levelComplete": "sound:LevelComplete",
     "musicSource": "#m%", "sfxSource": "#s%", "levelFail_CompleteSource": "#j%"}]})";

// Replaces every % in the template, so 'a' gives the ids ma, sa and ja along with matching
// references, and two scenes never share an id. The loop ends when no % is left, so `tag` must not
// be % itself.
std::string Manager(char tag) {
    std::string s = kSoundManager;
    for (size_t at; (at = s.find('%')) != std::string::npos;) s[at] = tag;
    return "[" + s + "]";
}

TEST_F(AudioWorld, TheFirstSoundManagerServesEveryLaterScene) {
    Load(Manager('a'));
    SoundManager* first = SoundManager::_SoundManager;
    ASSERT_TRUE(first);
    EXPECT_EQ(floor().soundManager.get(), first);
    // The scene sets loop on the effects source and not on the music source. Both read the
    // opposite here, so the manager sets them itself.
    EXPECT_TRUE(first->musicSource->loop());
    EXPECT_FALSE(first->sfxSource->loop());
    Load(Manager('b'));
    // The step gives the second manager time to go before the managers are counted.
    world.Step(kFrame);
    EXPECT_EQ(SoundManager::_SoundManager, first);
    EXPECT_EQ(world.FindObjectsOfType<SoundManager>().size(), 1u);

    // These calls go through the floor's reference after the scene change, which shows that it
    // still leads to the first manager.
    floor().soundManager->playMainMenuSounds(0.2f);
    EXPECT_EQ(first->musicSource->clip().name(), "MusicMenu");
    EXPECT_FLOAT_EQ(first->musicSource->volume(), 0.2f);
    EXPECT_TRUE(first->musicSource->isPlaying());
    // The same source switches clip and volume, so menu and gameplay music cannot overlap.
    floor().soundManager->playGameplaySounds(0.05f);
    EXPECT_EQ(first->musicSource->clip().name(), "MusicLevel");
    EXPECT_FLOAT_EQ(first->musicSource->volume(), 0.05f);
    floor().soundManager->playButtonClickSound();
    EXPECT_EQ(first->sfxSource->clip().name(), "ButtonClick");
    EXPECT_TRUE(first->sfxSource->isPlaying());
    floor().soundManager->playLevelCompleteSound();
    EXPECT_EQ(first->levelFail_CompleteSource->clip().name(), "LevelComplete");
    // Nothing writes the stored volumes: both read 1.
    first->sfxSource->SetVolume(0.3f);
    first->sfxVolume();
    EXPECT_FLOAT_EQ(first->sfxSource->volume(), 1);
}

}  // namespace
}  // namespace game::audio
