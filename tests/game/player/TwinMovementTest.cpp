// The older keyboard-and-mouse controller (Movement) where it differs from PlayerMovement:
// the sprint key's cut-off, the jump re-arm, the sphere ground check, the slow-motion
// switch and its death on a time-trial map.
#include "game/levels/Game.h"
#include "game/levels/Timer.h"
#include "game/player/Movement.h"
#include "tests/game/player/PlayerFixture.h"

namespace game::player {

struct MovementTestAccess {
    Movement& m;
    bool& readyToJump() { return m.readyToJump; }
    bool& touchingGround() { return m.touchingGround; }
    bool sprinting() const { return m.sprinting; }
    bool wallRunning() const { return m.wallRunning; }
    float& desiredTimeScale() { return m.desiredTimeScale; }
};

namespace {

using common::Vec3;
using engine::core::Json;

constexpr float kMoveForce = 4500 * 0.02f;  // moveSpeed x step time, newtons

class TwinTest : public PlayerTest {
protected:
    void LoadTwin(Json level) {
        LoadWith("PlayerClassic", std::move(level));
        twin = Movement::Instance;
        ASSERT_NE(twin, nullptr);
    }
    MovementTestAccess twinState() { return {*twin}; }
    Movement* twin = nullptr;
};

// ---------------------------------------------------------------- sprint cut-off

struct SprintCase {
    const char* name;
    bool shift;
    float forwardSpeed;  // along the look, before the step
    bool pushed;         // the forward input still pushes
};

class SprintCutOff : public TwinTest, public ::testing::WithParamInterface<SprintCase> {};

TEST_P(SprintCutOff, LeftShiftLowersTheInputLimitFromTwentyToTen) {
    const SprintCase& c = GetParam();
    LoadTwin(Json::array());
    Float({0, 50, 0});
    Script(std::string("0 axis Vertical 1\n") + (c.shift ? "0 key LeftShift down\n" : ""));
    Frames(1);  // the input is read in Update, after this frame's physics step
    ASSERT_EQ(twinState().sprinting(), c.shift);
    body->SetVelocity({0, 0, c.forwardSpeed});

    Frames(1);
    // In the air the input force is halved; sprinting never adds to it.
    const float expected = c.pushed ? ForceDv(kMoveForce * 0.5f) : 0.0f;
    EXPECT_NEAR(velocity().z - c.forwardSpeed, expected, 1e-4f) << c.name;
}

INSTANTIATE_TEST_SUITE_P(Limits, SprintCutOff,
                         ::testing::Values(SprintCase{"walk_at_5", false, 5, true}, SprintCase{"sprint_at_5", true, 5, true},
                                           SprintCase{"walk_at_15", false, 15, true},
                                           SprintCase{"sprint_at_15", true, 15, false},
                                           SprintCase{"walk_at_21", false, 21, false}),
                         [](const auto& info) { return std::string(info.param.name); });

// ---------------------------------------------------------------- jump re-arm

TEST_F(TwinTest, TheJumpReArmsAfterTwoTenthsOfASecond) {
    LoadTwin(Json::array({Floor()}));
    Frames(10);
    ASSERT_TRUE(twin->IsGrounded());
    Script("0-1 hold Jump");
    int frame = 0;
    for (; frame < 10 && twinState().readyToJump(); ++frame) Frames(1);
    ASSERT_FALSE(twinState().readyToJump()) << "jumped";
    EXPECT_GT(velocity().y, 0);

    int armedAfter = 0;
    for (; armedAfter < 30 && !twinState().readyToJump(); ++armedAfter) Frames(1);
    // 0.2 s at 0.02 s a frame (PlayerMovement's 0.25 s would take 12 or 13).
    EXPECT_GE(armedAfter, 9);
    EXPECT_LE(armedAfter, 11);
    EXPECT_TRUE(world.log().Contains("reset"));
}

// ---------------------------------------------------------------- sphere ground check

struct SphereCase {
    const char* name;
    float feetHeight;  // above the floor's top face
    bool grounded;
};

class SphereGround : public TwinTest, public ::testing::WithParamInterface<SphereCase> {};

TEST_P(SphereGround, TheFeetSphereGroundsTheBodyWithoutAContact) {
    const SphereCase& c = GetParam();
    LoadTwin(Json::array({Floor()}));
    // The capsule's bottom is 1 below its centre, where the ground check sits.
    Float({0, 1 + c.feetHeight, 0});
    Frames(2);
    EXPECT_FALSE(twinState().touchingGround()) << "no contact with the floor";
    EXPECT_EQ(twin->IsGrounded(), c.grounded) << c.name;
}

INSTANTIATE_TEST_SUITE_P(Heights, SphereGround,
                         ::testing::Values(SphereCase{"within_the_sphere", 0.08f, true},
                                           SphereCase{"above_it", 0.3f, false}),
                         [](const auto& info) { return std::string(info.param.name); });

// ---------------------------------------------------------------- wall contacts

struct WallCase {
    const char* name;
    const char* floorLayer;  // what the body stands on ("" for nothing: airborne)
    bool wallRun;
};

class WallContact : public TwinTest, public ::testing::WithParamInterface<WallCase> {};

TEST_P(WallContact, AGroundWallStartsAWallRunUnlessTheBodyTouchesGround) {
    const WallCase& c = GetParam();
    Json level = Json::array({Wall()});
    if (*c.floorLayer) level.push_back(Floor(c.floorLayer));
    LoadTwin(level);
    if (*c.floorLayer) {
        Frames(10);  // settle on the floor
        ASSERT_TRUE(twinState().touchingGround());
        world.log().Clear();  // the floor's own landing
        Place({0, 1, 0}, {4, 0, 0});
    } else {
        Place({0, 10, 0}, {4, 0, 0});
    }
    for (int i = 0; i < 20 && !world.log().Contains("nv: "); ++i) Frames(1);
    ASSERT_TRUE(world.log().Contains("nv: ")) << "the wall contact began";
    EXPECT_EQ(world.log().Contains("stopping since grounded"), !c.wallRun) << c.name;
    EXPECT_EQ(world.log().Contains("got through"), c.wallRun) << c.name;
}

INSTANTIATE_TEST_SUITE_P(Stances, WallContact,
                         ::testing::Values(WallCase{"airborne", "", true},
                                           WallCase{"on_an_object_prop", "Object", false},
                                           WallCase{"on_a_ground_floor", "Ground", false}),
                         [](const auto& info) { return std::string(info.param.name); });

// ---------------------------------------------------------------- slow motion and death

TEST_F(TwinTest, SlowMotionFollowsTheCameraShakeSetting) {
    LoadTwin(Json::array());
    auto& settings = game::core::GameFloor::Of(world).settings;
    settings.live = true;
    settings.slowmo = true;
    settings.shake = false;
    twin->Slowmo(0.3f, 1);
    EXPECT_EQ(twinState().desiredTimeScale(), 1) << "shake off: ignored";

    settings.slowmo = false;
    settings.shake = true;
    twin->Slowmo(0.3f, 1);
    EXPECT_EQ(twinState().desiredTimeScale(), 0.3f) << "shake on: taken";
}

TEST_F(TwinTest, DeathShowsTheDeadPanelAndStopsTheStopwatch) {
    LoadTwin(Json::array({Floor(), TimeTrialPanels(),
                          {{"name", "Game"}, {"components", Json::array({{{"type", "Game"}}})}}}));
    game::levels::Game::Instance->StartGame();
    Frames(10);
    auto* timer = game::levels::Timer::Instance;
    ASSERT_GT(timer->GetTimer(), 0);

    twin->KillPlayer();
    EXPECT_TRUE(twin->IsDead());
    EXPECT_TRUE(world.Find("DeadPanel") != nullptr) << "dead panel shown";
    EXPECT_FALSE(body->freezeRotation()) << "the body may topple";
    const float stopped = timer->GetTimer();
    Frames(10);
    EXPECT_EQ(timer->GetTimer(), stopped);
}

}  // namespace
}  // namespace game::player
