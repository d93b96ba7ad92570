// Footsteps, speed lines, the camera-shake loop, the action meter and the slow-motion
// effect, the camera rig, death, and the seams to the weapon hand and the grab tool.
#include <memory>
#include <string>
#include <vector>
#include <nlohmann/json.hpp>

#include "engine/audio/AudioDistortionFilter.h"
#include "engine/audio/AudioLowPassFilter.h"
#include "engine/audio/AudioSource.h"
#include "engine/audio/AudioSystem.h"
#include "engine/fx/CameraShaker.h"
#include "engine/physics/Collider.h"
#include "engine/render/Camera.h"
#include "engine/render/ParticleSystem.h"
#include "game/player/GrabTool.h"
#include "engine/ui/Image.h"
#include "game/levels/Game.h"
#include "game/levels/Timer.h"
#include "game/levels/UIManger.h"
#include "game/core/IGrabTool.h"
#include "game/core/IWeaponHand.h"
#include "game/player/MoveCamera.h"
#include "game/player/SlowmoEffect.h"
#include "game/settings/GameState.h"
#include "game/player/GrabTool.h"
#include "tests/engine/audio/AudioTestWorld.h"
#include "tests/game/player/PlayerFixture.h"

namespace game::player {
namespace {

using common::Vec3;
using engine::core::Json;

// ---------------------------------------------------------------- footsteps

struct StepCase {
    // The case name is printed on failure, since all cases share one test body and would otherwise
    // look alike.
    const char* name;
    bool grounded, wallRunning, crouch;
    float added;  // distance gained in one step at speed 10
};

// The body floats at height 50 and the ground and wall flags are forced by hand, so the cases need
// no real floor or wall. At speed 10 a step on a surface adds 10 to the distance, which makes the
// gain equal to the speed and not to the metres covered.
TEST_F(PlayerTest, FootstepsCountOnFloorsAndWallsButNotCrouchingOrInTheAir) {
    const StepCase cases[] = {{"floor", true, false, false, 10},
                              {"wall", false, true, false, 10},
                              {"air", false, false, false, 0},
                              {"crouching", true, false, true, 0}};
    for (const StepCase& c : cases) {
        Load(Json::array());
        Float({0, 50, 0});
        if (c.crouch) Script("0 press Crouch");
        // This frame lets the loaded player settle and take in the crouch key. The flags are
        // written after it so that the next frame works with them.
        Frames(1);
        player->grounded = c.grounded;
        state().wallRunning() = c.wallRunning;
        state().readyToJump() = false;  // no slide
        // Zeroed last, so the check sees the gain of a single frame.
        state().distance() = 0;
        body->SetVelocity({0, 0, 10});
        Frames(1);
        EXPECT_NEAR(state().distance(), c.added, 1e-3f) << c.name;
        // Lets go of the key and runs a frame, so that a held crouch does not reach a case added
        // after this one.
        if (c.crouch) Script("0 release Crouch");
        Frames(1);
    }
}

// ---------------------------------------------------------------- speed lines

struct LineCase {
    const char* name;
    float yaw;
    bool grounded, wallRunning;
    float rate;
};

// At speed 10 the full rate is 10, and it falls as the view turns from the direction of travel.
// The figures fit a divisor of 0.15 per degree that never drops below 1: 6 degrees gives 0.9, so
// the rate stays 10, while 90 degrees gives 13.5 and a rate of about 0.74. Standing on the floor
// gives 0, but a wall run keeps the lines even with the grounded flag set.
TEST_F(PlayerTest, SpeedLinesFollowSpeedAndViewAndVanishOnTheFloor) {
    const LineCase cases[] = {{"air_looking_along", 0, false, false, 10},
                              {"air_within_6.7_degrees", 6, false, false, 10},
                              {"air_looking_across", 90, false, false, 10 / 13.5f},
                              {"floor", 0, true, false, 0},
                              {"wall", 0, true, true, 10}};
    for (const LineCase& c : cases) {
        Load(Json::array());
        Float({0, 50, 0});
        Face(c.yaw);
        Frames(1);
        player->grounded = c.grounded;
        state().wallRunning() = c.wallRunning;
        body->SetVelocity({0, 0, 10});
        Frames(1);
        EXPECT_NEAR(player->ps->rateOverTime, c.rate, 1e-3f) << c.name;
    }
}

// ---------------------------------------------------------------- shake and action meter

TEST_F(PlayerTest, CameraShakeRepeatsEveryFifthOfASecondForTheWholeLife) {
    // A shake lasts longer than the pause before the next one, so successive shakes overlap and
    // the camera does not come to rest between them. The second half repeats the check after
    // death, because the repeating call must survive it.
    Load(Json::array({Floor()}));
    auto* shaker = engine::fx::CameraShaker::Main(world);
    ASSERT_NE(shaker, nullptr);
    EXPECT_TRUE(player->IsInvoking("CameraShake"));
    Frames(50);
    EXPECT_GE(shaker->shakeCount(), 2u) << "a new 0.45 s shake every 0.2 s";
    player->KillPlayer();
    Frames(50);
    EXPECT_TRUE(player->IsInvoking("CameraShake")) << "dead or alive";
}

struct MeterCase {
    float speed;
    bool dead, playing;
    float cutoff;
};

// The limit is strict: 15 stays at 1980 and 16 goes to 22000. Death closes the cutoff only in
// combination with a run being played; a dead player with no run still gets 22000 at speed 16.
TEST_F(PlayerTest, ActionMeterOpensTheCutoffAboveFifteenUnlessDeadInAPlayedRun) {
    const MeterCase cases[] = {{0, false, false, 1980},  {15, false, false, 1980}, {16, false, false, 22000},
                               {16, true, false, 22000}, {16, true, true, 1980},   {16, false, true, 22000}};
    for (const MeterCase& c : cases) {
        Load(Json::array({{{"name", "Game"}, {"components", Json::array({{{"type", "Game"}}})}}}));
        game::levels::Game::Instance->SetPlaying(c.playing);
        Float({0, 50, 0}, {0, 0, c.speed});
        state().dead() = c.dead;
        // The meter is a fraction of 22000, so 0.09 stands for 1980 and 1 for fully open. Starting
        // at the wrong end means the value has to travel, and a meter that never moved would fail.
        state().actionMeter() = c.cutoff > 2000 ? 0.09f : 1.0f;  // start from the other end
        for (int i = 0; i < 300; ++i) {
            // Written again before each frame so that nothing acting on the body can carry its
            // speed across the limit of 15 during the 300 frames the meter gets to settle.
            body->SetVelocity({0, 0, c.speed});
            Frames(1);
        }
        EXPECT_NEAR(player->GetActionMeter(), c.cutoff, 5)
            << c.speed << (c.dead ? " dead" : "") << (c.playing ? " playing" : "");
    }
}

// ---------------------------------------------------------------- slow-motion effect

struct EffectCase {
    float timeScale;
    float alpha, cutoff;
};

// The tint is twice the missing time scale, capped at 0.7: 0.95 gives 0.1, 0.89 gives 0.22, and
// 0.5 would give 1 but stops at 0.7. Distortion is a fifth of the tint, so at most 0.14 here. The
// low-pass does not slide with the tint; it switches to 400 somewhere between 0.95 and 0.89, and
// above that it shows the 1980 of a player who is hardly moving.
TEST_F(PlayerTest, SlowmoEffectTintsMufflesAndDistortsWithTheTimeScale) {
    const EffectCase cases[] = {{1, 0, 1980}, {0.95f, 0.1f, 1980}, {0.89f, 0.22f, 400}, {0.5f, 0.7f, 400}};
    for (const EffectCase& c : cases) {
        Load(Json::array({{{"name", "Game"}, {"components", Json::array({{{"type", "Game"}}})}}}));
        game::levels::Game::Instance->SetPlaying(true);
        Float({0, 50, 0});
        world.time().SetTimeScale(c.timeScale);
        // The player's own target is set to the same value as the live scale, so the two agree
        // while the effect settles over 200 frames.
        state().desiredTimeScale() = c.timeScale;
        Frames(200);
        auto* effect = SlowmoEffect::Instance;
        ASSERT_NE(effect, nullptr);
        auto& cam = *world.Find("MainCamera");
        EXPECT_NEAR(effect->blackFx->color.a, c.alpha, 1e-4f) << c.timeScale;
        EXPECT_NEAR(cam.GetComponent<engine::audio::AudioDistortionFilter>()->distortionLevel, c.alpha * 0.2f, 1e-4f);
        EXPECT_NEAR(cam.GetComponent<engine::audio::AudioLowPassFilter>()->cutoffFrequency, c.cutoff, 5) << c.timeScale;
        // The world is kept from one case to the next, so the scale has to be put back before the
        // next load.
        world.time().SetTimeScale(1);
    }
}

TEST_F(PlayerTest, SlowMotionIsHeardMuffledExceptOnSourcesThatBypassTheListener) {
    // Loopback output with advanceWithFrames off leaves it to the test to pull samples through
    // Render, so the frames spent settling the effect use up no sound.
    auto& audio = world.AddSubsystem<engine::audio::AudioSystem>(
        world, engine::audio::AudioOptions{.output = engine::audio::AudioOptions::Output::Loopback,
                                           .sampleRate = engine::audio::testing::kRate,
                                           .advanceWithFrames = false});
    Load(Json::array({{{"name", "Game"}, {"components", Json::array({{{"type", "Game"}}})}}}));
    game::levels::Game::Instance->SetPlaying(true);
    Float({0, 50, 0});
    // How loud white noise is heard, through the listener's filters or past them.
    const auto heard = [&](bool bypass) {
        auto& go = world.CreateObject("Hiss");
        auto& s = go.AddComponent<engine::audio::AudioSource>();
        s.playOnAwake = false;
        s.SetClip(engine::audio::testing::WhiteNoise(1));
        s.SetLoop(true);
        s.SetBypassListenerEffects(bypass);
        s.Play();
        world.Step(kStep);
        // Room for 0.3 seconds of interleaved stereo, hence the factor 2. The loudness is then
        // taken from the first channel.
        std::vector<float> out(static_cast<size_t>(0.3f * engine::audio::testing::kRate) * 2);
        audio.Render(out);
        // The source loops, so it has to go before the second measurement or both hisses would be
        // heard together.
        world.DestroyImmediate(go);
        return engine::audio::testing::Rms(engine::audio::testing::Channel(out, 0));
    };
    world.time().SetTimeScale(0.5f);
    state().desiredTimeScale() = 0.5f;
    Frames(200);
    // The 400 Hz low-pass leaves little of the noise; the grit of the distortion adds a
    // little back. Bypassing sources (the music) are heard in full.
    const double slowed = heard(false), bypassing = heard(true);
    // The bypassing source is the yardstick, which keeps the test free of absolute loudness. The
    // muffled noise must lie between a hundredth and a quarter of it; the lower bound catches a
    // filter that mutes everything.
    EXPECT_LT(slowed, 0.25 * bypassing);
    EXPECT_GT(slowed, 0.01 * bypassing) << "muffled, not silenced";
}

// No Game object is loaded here, so there is no run. Even at half speed the low-pass must stay
// fully open at 22000 and the tint at 0.
TEST_F(PlayerTest, SlowmoEffectRestsWhileNoRunIsPlayed) {
    Load(Json::array());
    world.time().SetTimeScale(0.5f);
    state().desiredTimeScale() = 0.5f;
    Frames(50);
    auto& cam = *world.Find("MainCamera");
    EXPECT_EQ(cam.GetComponent<engine::audio::AudioLowPassFilter>()->cutoffFrequency, 22000);
    EXPECT_EQ(SlowmoEffect::Instance->blackFx->color.a, 0);
}

// ---------------------------------------------------------------- camera rig

TEST_F(PlayerTest, CameraRigFollowsTheDrawnEyePointAndTakesTheFieldOfViewFromTheSettings) {
    Load(Json::array({{{"name", "Settings"}, {"components", Json::array({{{"type", "GameState"}}})}}}),
         {0, 20, 0});
    auto* rig = MoveCamera::Instance;
    ASSERT_NE(rig, nullptr);
    for (int i = 0; i < 30; ++i) {
        Frames(1, 1.0f / 60);  // frames between physics steps: the body is drawn interpolated
        // The head is read after the frame, so the rig must have followed this frame's drawn
        // position. A rig one frame behind, or one tied to the last physics step, would miss the
        // tolerance while the player falls.
        const Vec3 eye = world.Find("Head")->transform().position();
        EXPECT_NEAR((rig->transform().position() - eye).magnitude(), 0, 1e-4f) << i;
    }
    auto* settings = game::settings::GameState::Instance();
    ASSERT_NE(settings, nullptr);
    settings->SetFov(95);
    // The test asks the rig to read the setting again after changing it; it does not claim that
    // SetFov alone reaches the camera.
    rig->UpdateFov();
    EXPECT_EQ(rig->camera()->fieldOfView, 95);
}

// ---------------------------------------------------------------- death

TEST_F(PlayerTest, DeathOnATimeTrialMapShowsTheDeadPanelAndStopsTheStopwatch) {
    Load(Json::array({Floor(), TimeTrialPanels(),
                      {{"name", "Game"}, {"components", Json::array({{{"type", "Game"}}})}}}));
    game::levels::Game::Instance->StartGame();
    Frames(10);
    auto* timer = game::levels::Timer::Instance;
    // The stopwatch must already be running, or the later check that it stands still would pass
    // for a timer that never started.
    ASSERT_GT(timer->GetTimer(), 0);

    // Slow motion is started just before the kill, so that the check for a desired time scale of 1
    // proves that death cancels it.
    player->Slowmo(0.5f, 3);
    player->KillPlayer();
    EXPECT_TRUE(player->IsDead());
    EXPECT_TRUE(world.Find("DeadPanel") != nullptr) << "dead panel shown";
    EXPECT_FALSE(input.cursorLocked());
    EXPECT_TRUE(input.cursorVisible());
    EXPECT_FALSE(body->freezeRotation()) << "the body may topple";
    // Death swaps the collider's material for deadMat, which is recognised here by its dynamic
    // friction.
    EXPECT_EQ(player->GetPlayerCollider()->material().dynamicFriction, player->deadMat.dynamicFriction);
    EXPECT_EQ(state().desiredTimeScale(), 1);
    const float stopped = timer->GetTimer();
    Frames(10);
    EXPECT_EQ(timer->GetTimer(), stopped);

    // Dead: no input is read any more.
    Script("0 axis Vertical 1");
    Frames(2);
    // The axis is held at 1 by the script, so a 0 shows that the input is ignored and not merely
    // absent.
    EXPECT_EQ(state().y(), 0);
}

TEST_F(PlayerTest, NoDeathOnceTheRunIsWon) {
    Load(Json::array({{{"name", "Game"}, {"components", Json::array({{{"type", "Game"}}})}}}));
    // Set before the kill, because a finished run has to turn the death away from the start.
    game::levels::Game::Instance->SetDone(true);
    player->KillPlayer();
    EXPECT_FALSE(player->IsDead());
}

TEST_F(PlayerTest, FallingBelowMinusTwoHundredKills) {
    Load(Json::array());
    // One frame on either side of the limit: the player lives at -199 and is dead one frame after
    // being put at -201.
    body->transform().SetPosition({0, -199, 0});
    Frames(1);
    EXPECT_FALSE(player->IsDead());
    body->transform().SetPosition({0, -201, 0});
    Frames(1);
    EXPECT_TRUE(player->IsDead());
}

// ---------------------------------------------------------------- seams

// Records what the player asks of its hand.
struct RecordingHand : engine::core::Component, IWeaponHand {
    // Calls are kept in order, so a test can check the sequence and also that nothing else was
    // asked of the hand.
    std::vector<std::string> calls;
    bool holding = false;
    // thrownAlong starts at a value no test expects, so a throw with a zero direction can be told
    // from no throw at all.
    Vec3 shotAt, thrownAlong{9, 9, 9};
    engine::core::Transform* socket = nullptr;

    void ForcePickup(engine::core::GameObject& w) override {
        calls.push_back("ForcePickup " + w.name);
        // Picking up and throwing switch what HasGun reports, so the player sees the hand fill and
        // empty as it would with a real weapon.
        holding = true;
    }
    void Shoot(Vec3 p) override {
        calls.push_back("Shoot");
        shotAt = p;
    }
    void StopUse() override { calls.push_back("StopUse"); }
    void Pickup() override { calls.push_back("Pickup"); }
    void Throw(Vec3 d) override {
        calls.push_back("Throw");
        thrownAlong = d;
        holding = false;
    }
    bool HasGun() const override { return holding; }
    // The recoil and the grapple point are fixed, made-up values; finding them again on the player
    // shows that it passes on the hand's answers.
    float GetRecoil() const override { return 0.5f; }
    Vec3 GetGrapplerPoint() const override { return {1, 2, 3}; }
    engine::core::Transform* weaponPos() const override { return socket; }
};

// Stands in for the grab tool by counting calls. IsGrabbing is true between GrabObject and
// StopGrab, so the player's release path has something to end.
struct RecordingGrab : engine::core::Component, IGrabTool {
    int grabs = 0, stops = 0, draws = 0;
    bool holding = false;

    void GrabObject() override {
        ++grabs;
        holding = true;
    }
    void StopGrab() override {
        ++stops;
        holding = false;
    }
    bool IsGrabbing() const override { return holding; }
    void DrawGrabbing() override { ++draws; }
};

TEST_F(PlayerTest, WithoutHandOrGrabToolFireAndPickupDoNothingAndAimIsStraightAhead) {
    Load(Json::array({Floor()}));
    Script("0-3 hold Fire1\n1 tap Pickup\n2 tap Drop");
    Frames(6);
    EXPECT_FALSE(player->HasGun());
    EXPECT_EQ(player->GetRecoil(), 0);
    auto* cam = player->GetPlayerCamTransform();
    // Nothing lies along the level view, so the aim point falls back to 100 units in front of the
    // camera.
    EXPECT_NEAR((player->HitPoint() - (cam->position() + cam->forward() * 100)).magnitude(), 0, 1e-3f);
}

TEST_F(PlayerTest, FireWithoutAGunGrabsAndReleasingStopsUseAndGrab) {
    RecordingHand* hand = nullptr;
    RecordingGrab* grab = nullptr;
    // The callback gets the player's object during loading, so the recorders are in place before
    // the first frame runs.
    Load(Json::array({Floor()}), {}, [&](engine::core::GameObject& go) {
        hand = &go.AddComponent<RecordingHand>();
        // In place of the template's own grab tool.
        world.DestroyImmediate(*go.GetComponent<GrabTool>());
        grab = &go.AddComponent<RecordingGrab>();
    });
    // No frame has been asked for yet, so these two draws come from the loading itself.
    const int drawsPerFrame = grab->draws;
    EXPECT_EQ(drawsPerFrame, 2) << "from Update and from LateUpdate";
    Script("0-2 hold Fire1");
    Frames(4);
    // Frames 0 to 2 hold the button and ask for a grab each time, even though the first one
    // already took hold. The release in frame 3 gives the single stop. The hand is empty, so it
    // hears StopUse but no Shoot.
    EXPECT_EQ(grab->grabs, 3);
    EXPECT_EQ(grab->stops, 1);
    EXPECT_EQ(hand->calls, (std::vector<std::string>{"StopUse"}));
}

TEST_F(PlayerTest, WithAGunFireShootsAtTheAimPointAndDropThrowsTowardIt) {
    RecordingHand* hand = nullptr;
    RecordingGrab* grab = nullptr;
    Load(Json::array({Floor()}), {}, [&](engine::core::GameObject& go) {
        hand = &go.AddComponent<RecordingHand>();
        hand->holding = true;
        hand->socket = go.transform().Find("Head");
        grab = &go.AddComponent<RecordingGrab>();
    });
    Script("0-1 hold Fire1\n3 tap Pickup\n4 tap Drop");
    Frames(6);
    // Frames 0 and 1 shoot, frame 2 sees the release, and frames 3 and 4 bring the pickup and the
    // throw. Firing repeats for as long as the button is held.
    EXPECT_EQ(hand->calls, (std::vector<std::string>{"Shoot", "Shoot", "StopUse", "Pickup", "Throw"}));
    EXPECT_EQ(grab->grabs, 0);
    const Vec3 aim = player->HitPoint();
    EXPECT_NEAR((hand->shotAt - aim).magnitude(), 0, 1e-3f) << "the aim point, not a direction";
    // The throw runs from the weapon socket, here the head, to the aim point and has unit length.
    // The player stands still, so the aim read now matches the one used in frame 4.
    const Vec3 expected = (aim - hand->socket->position()).normalized();
    EXPECT_NEAR((hand->thrownAlong - expected).magnitude(), 0, 1e-3f);
    EXPECT_EQ(player->GetGrapplePoint(), (Vec3{1, 2, 3}));
    EXPECT_EQ(player->GetRecoil(), 0.5f);
}

TEST_F(PlayerTest, TheStartWeaponGoesIntoTheHandAndDeathDropsIt) {
    RecordingHand* hand = nullptr;
    Load(Json::array({Floor()}), {}, [&](engine::core::GameObject& go) {
        hand = &go.AddComponent<RecordingHand>();
        // The weapon must be set inside the callback, because the pickup is expected to have
        // happened by the time Load returns.
        player->spawnWeapon = engine::core::Prefab("Pistol", std::make_shared<Json>(Json{{"name", "Pistol"}}));
    });
    ASSERT_EQ(hand->calls, (std::vector<std::string>{"ForcePickup Pistol"}));
    player->KillPlayer();
    EXPECT_EQ(hand->calls.back(), "Throw");
    // Death drops the weapon without a push: the direction is zero, not the aim direction of an
    // ordinary drop.
    EXPECT_EQ(hand->thrownAlong, Vec3{});
}

}  // namespace
}  // namespace game::player
