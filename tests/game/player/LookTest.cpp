// Looking, pausing and the time scale.
#include "common/Mathf.h"
#include "engine/physics/Collider.h"
#include "game/levels/Game.h"
#include "game/settings/GameState.h"
#include "tests/game/player/PlayerFixture.h"

namespace game::player {
namespace {

using common::Vec3;

// Drives the real player through scripted mouse and key input, then checks the camera angles, the
// pause state and the world's time scale. Nearly every test loads a level and steps whole frames,
// and those about looking or slow motion usually float the body first so that no floor or gravity
// interferes. Script() counts frames from the next one, so a command always comes before the
// Frames() call that plays it. Yaw() reads the same camera pivot angle that Face() sets.
float Yaw(const PlayerMovement& p) { return p.GetPlayerCamTransform()->localEulerAngles().y; }

struct TurnCase {
    float frameTime, timeScale;
};

TEST_F(PlayerTest, OneFramesTurnIsAxisTimesSensitivityTimesTheFixedStepAtAnyFrameRate) {
    // Frames as long as the fixed step, a quarter of it and five times it, then two slowed time
    // scales; all must turn by the same 3 degrees.
    const TurnCase cases[] = {{0.02f, 1}, {0.005f, 1}, {0.1f, 1}, {0.02f, 0.35f}, {0.02f, 0.05f}};
    for (const TurnCase& c : cases) {
        Load(engine::core::Json::array());
        Float({0, 50, 0});
        // The player eases the world's scale toward its own target, so both are set; otherwise the
        // scale would drift away from the case's value during the frames below.
        state().desiredTimeScale() = c.timeScale;
        world.time().SetTimeScale(c.timeScale);
        Face(10);
        Frames(1, c.frameTime);
        Script("0 look 3 0");
        Frames(1, c.frameTime);
        // 3 x sensitivity 50 x fixed step 0.02 x multiplier 1.
        EXPECT_NEAR(Yaw(*player), 13, 1e-3f) << c.frameTime << " s frames at time scale " << c.timeScale;
        EXPECT_NEAR(body->transform().Find("orientation")->eulerAngles().y, 13, 1e-3f);
        // The world is kept from case to case, so normal speed is restored before the next Load
        // runs its first frame.
        world.time().SetTimeScale(1);
    }
}

TEST_F(PlayerTest, YawIsReadBackFromTheCameraEveryFrame) {
    Load(engine::core::Json::array());
    Float({0, 50, 0});
    Script("0 look 2 0");
    Frames(1);
    EXPECT_NEAR(Yaw(*player), 2, 1e-3f);
    // 358 + 4 x 50 x 0.02 = 362, which reads back as 2. A yaw total kept by the player itself
    // would give 2 + 4 = 6 instead.
    Face(358);  // turned by something else: the next turn starts from there
    Script("0 look 4 0");
    Frames(1);
    EXPECT_NEAR(Yaw(*player), 2, 1e-3f) << "358 + 4, read back within 0..360";
}

TEST_F(PlayerTest, PitchStaysWithinStraightUpAndStraightDown) {
    Load(engine::core::Json::array());
    Float({0, 50, 0});
    auto* cam = player->GetPlayerCamTransform();
    Script("0 look 0 100");  // mouse up looks up
    Frames(1);
    // 100 x 50 x 0.02 is a turn of 100 degrees, cut off at 90. Looking up is the negative
    // direction.
    EXPECT_EQ(state().xRotation(), -90);
    EXPECT_NEAR(cam->forward().y, 1, 1e-4f);
    Script("0 look 0 -500");
    Frames(1);
    EXPECT_EQ(state().xRotation(), 90);
    EXPECT_NEAR(cam->forward().y, -1, 1e-4f);
    Script("0 look 0 0.5");
    Frames(1);
    // Half a degree back from the limit shows at once, so the stored pitch is the limited one and
    // the overshoot of the earlier turns is not kept.
    EXPECT_NEAR(state().xRotation(), 90 - 0.5f * 50 * 0.02f, 1e-4f);
}

TEST_F(PlayerTest, SettingsSensitivityScalesTheTurn) {
    Load(engine::core::Json::array({{{"name", "Settings"},
                                     {"components", engine::core::Json::array({{{"type", "GameState"}}})}}}));
    auto* settings = game::settings::GameState::Instance();
    ASSERT_NE(settings, nullptr);
    settings->SetSensitivity(2);
    // Called after the setting changes, so that the player turns with the new multiplier: 3 x 50 x
    // 0.02 x 2 = 6.
    player->UpdateSensitivity();
    Float({0, 50, 0});
    Script("0 look 3 0");
    Frames(1);
    EXPECT_NEAR(Yaw(*player), 6, 1e-3f);
}

TEST_F(PlayerTest, PauseStopsTimeAndReadsOnlyTheAxesAndHeldFlags) {
    Load(engine::core::Json::array({Floor()}));
    Frames(5);
    ASSERT_TRUE(input.cursorLocked());
    Script("0 tap Cancel");
    Frames(1);
    EXPECT_TRUE(player->paused);
    EXPECT_FALSE(input.cursorLocked());
    EXPECT_TRUE(input.cursorVisible());
    // The frame that read Cancel had begun with time still running, so the zero delta is looked
    // for one frame later.
    Frames(1);
    EXPECT_EQ(world.time().deltaTime, 0);

    // Held flags and axes still follow the controls; the crouch press itself is ignored.
    Script("0 press Crouch\n0 axis Vertical 1\n0 look 5 0");
    Frames(2);
    EXPECT_TRUE(player->IsCrouching());
    EXPECT_EQ(state().y(), 1);
    // Still the standing height: the held flag is set, but the shape change belongs to the press,
    // which did not act.
    EXPECT_NEAR(body->transform().localScale().y, 1.5f, 1e-6f);
    EXPECT_NEAR(Yaw(*player), 0, 1e-3f) << "no looking while paused";

    Script("0 tap Cancel");
    Frames(1);
    EXPECT_FALSE(player->paused);
    EXPECT_EQ(world.time().timeScale, 1);
    EXPECT_TRUE(input.cursorLocked());
    EXPECT_FALSE(input.cursorVisible());
}

TEST_F(PlayerTest, TheDeadCannotPause) {
    Load(engine::core::Json::array({Floor()}));
    player->KillPlayer();
    Script("0 tap Cancel");
    Frames(2);
    EXPECT_FALSE(player->paused);
    EXPECT_NE(world.time().timeScale, 0);
}

TEST_F(PlayerTest, AWonRunStopsInputLookingAndMovementButNotTheWallRunForces) {
    Load(engine::core::Json::array(
        {{{"name", "Game"}, {"components", engine::core::Json::array({{{"type", "Game"}}})}}}));
    Float({0, 50, 0});
    // Set after Load, because the Game instance comes from the level's own object.
    game::levels::Game::Instance->SetDone(true);
    state().wallRunning() = true;
    state().wallNormalVector() = {-1, 0, 0};
    Script("0 axis Vertical 1\n0 look 5 0\n0 tap Cancel");
    // Forces added in LateUpdate reach the body in the next frame's physics step, so three frames
    // show two pushes.
    Frames(3);
    EXPECT_EQ(state().y(), 0) << "input not read";
    EXPECT_FALSE(player->paused);
    EXPECT_NEAR(Yaw(*player), 0, 1e-3f) << "no looking";
    // Pressed into the wall and lifted every frame (LateUpdate), with no movement step:
    // no extra gravity and no input force.
    EXPECT_NEAR(velocity().x, 2 * ForceDv(4500 * kStep), 1e-3f);
    // Mass cancels out: each push adds 100 x 0.02 x 0.02 = 0.04, so 0.08 in total.
    EXPECT_NEAR(velocity().y, 2 * ForceDv(kStep * mass() * 100), 1e-3f);
}

TEST_F(PlayerTest, TimeScaleEasesTowardTheSlowMotionTargetAndBack) {
    Load(engine::core::Json::array());
    Float({0, 50, 0});
    player->Slowmo(0.35f, 0.8f);
    EXPECT_EQ(state().desiredTimeScale(), 0.35f);
    Frames(5);
    const float partWay = world.time().timeScale;
    EXPECT_LT(partWay, 1);
    EXPECT_GT(partWay, 0.35f) << "eases rather than switching";
    // Slow motion is timed in game time. At scale 0.35 a frame lasts 0.007 s, so these 60 take
    // about 0.42 s and the 0.8 s are not over yet.
    Frames(60);
    EXPECT_NEAR(world.time().timeScale, 0.35f, 0.02f);
    // Even at 0.35 these frames cover 1.4 s of game time, enough to pass the end and ease back.
    Frames(200);
    EXPECT_EQ(state().desiredTimeScale(), 1);
    EXPECT_NEAR(world.time().timeScale, 1, 0.01f);
}

TEST_F(PlayerTest, ASecondSlowMotionRequestReplacesTheEndOfTheFirst) {
    Load(engine::core::Json::array());
    Float({0, 50, 0});
    player->Slowmo(0.35f, 0.8f);
    const double first = world.time().time;
    while (world.time().time < first + 0.3) Frames(1);
    // Asked for 0.3 s into the first request, whose own end would come only 0.5 s from here.
    player->Slowmo(0.35f, 0.8f);
    const double second = world.time().time;
    while (state().desiredTimeScale() != 1 && world.time().time < second + 5) Frames(1);
    // The tolerance is one frame at full speed.
    EXPECT_NEAR(world.time().time - second, 0.8, 0.02) << "game time after the second request";
    EXPECT_FALSE(player->IsInvoking("ResetSlowmo")) << "one end only";
}

TEST_F(PlayerTest, SlowMotionOffInTheSettingsIgnoresRequests) {
    Load(engine::core::Json::array({{{"name", "Settings"},
                                     {"components", engine::core::Json::array({{{"type", "GameState"}}})}}}));
    game::settings::GameState::Instance()->SetSlowmo(false);
    player->Slowmo(0.2f, 1);
    EXPECT_EQ(state().desiredTimeScale(), 1);
    EXPECT_FALSE(player->IsInvoking("ResetSlowmo"));
}

TEST_F(PlayerTest, AfterDeathTheTimeScaleStaysWhereItWas) {
    Load(engine::core::Json::array());
    Float({0, 50, 0});
    // Five seconds cannot run out within ten frames, so only the death can reset the target.
    player->Slowmo(0.35f, 5);
    Frames(10);
    player->KillPlayer();
    const float at = world.time().timeScale;
    EXPECT_EQ(state().desiredTimeScale(), 1) << "death ends slow motion";
    Frames(30);
    // Exact equality: the target is already 1, yet no easing step is taken after death.
    EXPECT_EQ(world.time().timeScale, at);
}

}  // namespace
}  // namespace game::player
