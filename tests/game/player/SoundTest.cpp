// The named sounds the player plays, heard through the sound registry template on
// OpenAL's loopback device (playback only advances when rendered, so a started sound
// stays playing until the test looks).
#include <string>
#include <vector>

#include "engine/audio/AudioSource.h"
#include "engine/audio/AudioSystem.h"
#include "game/audio/AudioManager.h"
#include "game/settings/GameState.h"
#include "tests/game/player/PlayerFixture.h"

namespace game::player {
namespace {

using engine::core::Json;

// Runs the player with a sound registry and a loopback audio device, and checks by name which
// registry entries are playing. A test loads through LoadWithSounds(), calls StopAll() to clear
// what is already sounding, triggers one action, steps a few frames and reads Playing(). Because
// playback does not advance with the frames, a sound stays listed until StopAll(), so leftovers
// must be cleared before each check.
class PlayerSounds : public PlayerTest {
protected:
    PlayerSounds()
        : audio(world.AddSubsystem<engine::audio::AudioSystem>(
              world, engine::audio::AudioOptions{.output = engine::audio::AudioOptions::Output::Loopback,
                                                 .advanceWithFrames = false})) {}

    // With the player template `prefab` ("Player" makes `player` the PlayerMovement).
    void LoadWithSounds(Json level, const std::string& prefab = "Player") {
        level.push_back({{"prefab", "AudioManager"}});
        // Only Load() sets `player`. With another template just `body` is valid, so such tests
        // must keep away from state() and Face().
        if (prefab == "Player") Load(std::move(level));
        else LoadWith(prefab, std::move(level));
        ASSERT_NE(Audio::AudioManager::Instance, nullptr);
    }

    // The names of the registry's entries that are playing now.
    std::vector<std::string> Playing() {
        std::vector<std::string> out;
        auto* registry = Audio::AudioManager::Instance;
        // Names come out in the order of these lists, not in the order the sounds started.
        for (auto* list : {&registry->sounds, &registry->footsteps, &registry->wallrun, &registry->jumps})
            for (auto& s : *list)
                if (s.source && s.source->isPlaying()) out.push_back(s.name);
        return out;
    }
    void StopAll() {
        auto* registry = Audio::AudioManager::Instance;
        for (auto* list : {&registry->sounds, &registry->footsteps, &registry->wallrun, &registry->jumps})
            for (auto& s : *list)
                if (s.source) s.source->Stop();
    }

    engine::audio::AudioSystem& audio;
};

using Names = std::vector<std::string>;

// Only the older controller (template PlayerClassic) plays the landing sound (a wall-run
// variant) when it touches down on a ground-layer floor.
class LandingSound : public PlayerSounds, public ::testing::WithParamInterface<std::pair<const char*, bool>> {};

TEST_P(LandingSound, IsHeardOnTouchdownOnlyFromTheClassicController) {
    const auto [prefab, heard] = GetParam();
    LoadWithSounds(Json::array({Floor()}), prefab);
    // Dropped with gravity on, since Load had put the feet at floor height already.
    Place({0, 3, 0});
    StopAll();
    bool landing = false;
    // Leaves at the first landing sound; the controller expected to be silent is watched for the
    // full 40 frames, 0.8 s.
    for (int i = 0; i < 40 && !landing; ++i) {
        Frames(1);
        for (const std::string& name : Playing()) landing = landing || name.rfind("Wallrun", 0) == 0;
    }
    EXPECT_EQ(landing, heard) << prefab;
}

// The template name becomes the test's suffix, so it may hold only letters, digits and
// underscores.
INSTANTIATE_TEST_SUITE_P(Controllers, LandingSound,
                         ::testing::Values(std::pair{"Player", false}, std::pair{"PlayerClassic", true}),
                         [](const auto& info) { return std::string(info.param.first); });

TEST_F(PlayerSounds, ASlideStartPlaysStartSlideThenSlideButACrouchInTheAirIsSilent) {
    LoadWithSounds(Json::array({Floor()}));
    Frames(10);
    StopAll();
    // Speed is needed here: crouching at rest starts no slide.
    body->SetVelocity({0, 0, 5});
    Script("0 press Crouch");
    Frames(1);
    EXPECT_EQ(Playing(), (Names{"StartSlide", "Slide"}));

    Script("0 release Crouch");
    Frames(1);
    Float({0, 50, 0}, {0, 0, 5});
    Frames(4);  // the floor flag outlives the floor by three steps
    ASSERT_FALSE(player->grounded);
    StopAll();
    Script("0 press Crouch");
    Frames(1);
    EXPECT_EQ(Playing(), Names{});
}

TEST_F(PlayerSounds, AJumpPlaysAJumpVariantButNeverTheLastOne) {
    LoadWithSounds(Json::array({Floor()}));
    for (int i = 0; i < 8; ++i) {
        // 0.6 s, well over the 0.25 s jump cooldown.
        Frames(30);  // settled and re-armed
        StopAll();
        Script("0 tap Jump");
        // The tap is read after the first frame's physics step, so the jump itself comes on a
        // later one.
        Frames(3);
        const Names playing = Playing();
        ASSERT_EQ(playing.size(), 1u);
        EXPECT_TRUE(playing[0] == "Jump1" || playing[0] == "Jump2") << playing[0];
        Frames(60);  // land again
    }
}

TEST_F(PlayerSounds, FootstepsComeEveryThirteenthStepAtSpeedTwenty) {
    LoadWithSounds(Json::array({Floor()}));
    Frames(10);
    Script("0 axis Vertical 1");  // held along the motion: the speed stays at 20
    Frames(1);
    // Starts the walked distance from zero, so that step 1 of the loop is the first one counted.
    state().distance() = 0;
    body->SetVelocity({0, 0, 20});
    StopAll();
    std::vector<int> steps;
    for (int step = 1; step <= 39; ++step) {
        Frames(1);
        const Names playing = Playing();
        if (playing.empty()) continue;
        steps.push_back(step);
        EXPECT_EQ(playing.size(), 1u);
        EXPECT_EQ(playing[0].rfind("Footstep", 0), 0u) << playing[0];
        EXPECT_NE(playing[0], "Footstep4") << "the last variant is never picked";
        // Without this the footstep would still be listed on the following step and be counted
        // again.
        StopAll();
    }
    EXPECT_EQ(steps, (std::vector<int>{13, 26, 39}));
}

TEST_F(PlayerSounds, SlowMotionStartsAndEndsWithItsSounds) {
    LoadWithSounds(Json::array());
    Float({0, 50, 0});
    StopAll();
    player->Slowmo(0.35f, 0.2f);
    // No frame has run since the request, so the start sound is played by the Slowmo() call
    // itself.
    EXPECT_EQ(Playing(), Names{"SlowmoStart"});
    StopAll();
    while (player->IsInvoking("ResetSlowmo")) Frames(1);
    EXPECT_EQ(Playing(), Names{"SlowmoEnd"});
}

TEST_F(PlayerSounds, PushingOffAWallPlaysALandingVariant) {
    LoadWithSounds(Json::array({Wall()}));
    RunOntoWall();
    // Yaw 270 looks toward -X, straight away from the wall, so forward input pushes the body off
    // it.
    Face(270);
    Script("0 axis Vertical 1");
    Frames(9);
    // Clears what the wall run has played so far; the push-off must fall within the next three
    // frames to leave exactly one sound.
    StopAll();
    Frames(3);
    ASSERT_TRUE(world.log().Contains("cancelled"));
    const Names playing = Playing();
    ASSERT_EQ(playing.size(), 1u);
    EXPECT_TRUE(playing[0] == "Wallrun1" || playing[0] == "Wallrun2") << playing[0];
}

}  // namespace
}  // namespace game::player
