// Force-based walking, braking, the speed limits, jumps and the crouch-slide, measured
// as velocity changes of the real body over single physics steps.
#include "engine/physics/Collider.h"
#include "tests/game/player/PlayerFixture.h"

namespace game::player {
namespace {

using common::Vec3;

constexpr float kMoveForce = 4500 * 0.02f;  // moveSpeed x step time, newtons

// ---------------------------------------------------------------- input force per surface

struct SurfaceCase {
    const char* name;
    bool grounded, wallRunning, surfing, crouch, readyToJump;
    float forward, sideways;  // resulting factors on the input force
};

class InputForce : public PlayerTest, public ::testing::WithParamInterface<SurfaceCase> {};

TEST_P(InputForce, ScalesByTheSurfaceTheBodyIsOn) {
    const SurfaceCase& c = GetParam();
    Load(engine::core::Json::array());
    Float({0, 50, 0});
    Script(std::string("0 axis Horizontal 1\n0 axis Vertical 1\n") + (c.crouch ? "0 press Crouch\n" : ""));
    Frames(1);  // the input is read in Update, after this frame's physics step
    player->grounded = c.grounded;
    state().wallRunning() = c.wallRunning;
    state().surfing() = c.surfing;
    state().readyToJump() = c.readyToJump;
    body->SetVelocity({});

    Frames(1);
    EXPECT_NEAR(velocity().z, ForceDv(kMoveForce * c.forward), 1e-4f) << c.name;
    EXPECT_NEAR(velocity().x, ForceDv(kMoveForce * c.sideways), 1e-4f) << c.name;
}

INSTANTIATE_TEST_SUITE_P(Surfaces, InputForce,
                         ::testing::Values(SurfaceCase{"floor", true, false, false, false, true, 1, 1},
                                           SurfaceCase{"air", false, false, false, false, true, 0.25f, 0.5f},
                                           SurfaceCase{"wall", false, true, false, false, true, 0.09f, 0.3f},
                                           SurfaceCase{"steep slope", false, false, true, false, true, 0.21f, 0.7f},
                                           SurfaceCase{"crouch in jump cooldown", true, false, false, true, false, 0,
                                                       1},
                                           SurfaceCase{"slide", true, false, false, true, true, 0, 0}),
                         [](const auto& info) {
                             std::string n = info.param.name;
                             for (char& ch : n)
                                 if (ch == ' ') ch = '_';
                             return n;
                         });

// ---------------------------------------------------------------- braking and limits

struct BrakeCase {
    const char* name;
    bool onFloor;
    Vec3 start;          // velocity before the step
    float inputX, inputY;
    Vec3 expectedForce;  // total horizontal force of the step, newtons
};

class Braking : public PlayerTest, public ::testing::WithParamInterface<BrakeCase> {};

TEST_P(Braking, FollowsTheLookRelativeSpeedAndInput) {
    const BrakeCase& c = GetParam();
    if (c.onFloor) {
        Load(engine::core::Json::array({Floor()}));
        Frames(10);  // settle: grounded from the floor contacts
        ASSERT_TRUE(player->grounded);
    } else {
        Load(engine::core::Json::array());
        Float({0, 50, 0});
    }
    Script("0 axis Horizontal " + std::to_string(c.inputX) + "\n0 axis Vertical " + std::to_string(c.inputY));
    Frames(1);
    body->SetVelocity(c.start);

    Frames(1);
    const Vec3 dv = velocity() - c.start;
    EXPECT_NEAR(dv.x, ForceDv(c.expectedForce.x), 1e-3f) << c.name;
    EXPECT_NEAR(dv.z, ForceDv(c.expectedForce.z), 1e-3f) << c.name;
}

constexpr float kBrake = 0.16f * kMoveForce;  // braking force per unit of look-relative speed

INSTANTIATE_TEST_SUITE_P(
    Cases, Braking,
    ::testing::Values(
        // Released controls on the ground brake per axis; a crawl under 0.01 is left alone.
        BrakeCase{"released_forward", true, {0, 0, 5}, 0, 0, {0, 0, -kBrake * 5}},
        BrakeCase{"released_sideways", true, {-3, 0, 0}, 0, 0, {kBrake * 3, 0, 0}},
        BrakeCase{"below_threshold", true, {0, 0, 0.008f}, 0, 0, {0, 0, 0}},
        BrakeCase{"small_input_counts_as_released", true, {0, 0, 5}, 0.04f, 0, {kMoveForce * 0.04f, 0, -kBrake * 5}},
        // Pushing with the motion does not brake; pushing against it brakes and pushes.
        BrakeCase{"with_motion", true, {0, 0, 5}, 0, 1, {0, 0, kMoveForce}},
        BrakeCase{"against_motion", true, {0, 0, 5}, 0, -1, {0, 0, -kMoveForce - kBrake * 5}},
        BrakeCase{"against_sideways", true, {3, 0, 0}, -1, 0, {-kMoveForce - kBrake * 3, 0, 0}},
        // In the air nothing brakes; input past the limit (20) in its own direction is dropped.
        BrakeCase{"air_released", false, {0, 0, 5}, 0, 0, {0, 0, 0}},
        BrakeCase{"air_past_limit_forward", false, {0, 0, 21}, 0, 1, {0, 0, 0}},
        BrakeCase{"air_past_limit_pull_back", false, {0, 0, 21}, 0, -1, {0, 0, -kMoveForce * 0.25f}},
        BrakeCase{"air_below_limit", false, {0, 0, 19}, 0, 1, {0, 0, kMoveForce * 0.25f}},
        BrakeCase{"air_past_limit_left", false, {-21, 0, 0}, -1, 0, {0, 0, 0}},
        BrakeCase{"air_past_limit_right_push", false, {-21, 0, 0}, 1, 0, {kMoveForce * 0.5f, 0, 0}}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(PlayerTest, GroundSpeedIsCappedAtWalkSpeedExceptJustAfterAnExplosion) {
    Load(engine::core::Json::array({Floor()}));
    Frames(10);
    Script("0 axis Vertical 1");  // pushing along the motion: no braking
    Frames(1);

    body->SetVelocity({0, 0, 25});
    Frames(1);
    EXPECT_NEAR(velocity().z, 20, 1e-3f) << "capped, and the input past the limit is dropped";

    player->Explode();
    body->SetVelocity({0, 0, 25});
    Frames(1);
    EXPECT_NEAR(velocity().z, 25, 1e-3f) << "no braking and no cap within 0.1 s of an explosion";
    Frames(5);
    EXPECT_FALSE(player->exploded);
    body->SetVelocity({0, 0, 25});
    Frames(1);
    EXPECT_NEAR(velocity().z, 20, 1e-3f);
}

TEST_F(PlayerTest, SpeedCapKeepsTheVerticalSpeedAndNormalisesWithIt) {
    Load(engine::core::Json::array());
    Float({0, 50, 0});
    Script("0 axis Vertical 1");  // along the motion: no braking, and dropped past the limit
    Frames(1);
    player->grounded = true;  // as if touching a floor while moving up
    body->SetVelocity({0, 10, 30});
    Frames(1);
    const Vec3 n = Vec3{0, 10, 30}.normalized() * 20;
    EXPECT_NEAR(velocity().z, n.z, 1e-3f);
    EXPECT_NEAR(velocity().y, 10 + ForceDv(-10 * kStep), 1e-3f);
}

// ---------------------------------------------------------------- jumps

struct JumpCase {
    float verticalBefore, verticalKept;
};

class JumpVelocity : public PlayerTest, public ::testing::WithParamInterface<JumpCase> {};

TEST_P(JumpVelocity, ZeroesSlowOrFallingSpeedAndHalvesRisingSpeed) {
    const JumpCase& c = GetParam();
    Load(engine::core::Json::array());
    Float({0, 50, 0});
    Script("0 press Jump");
    Frames(1);
    player->grounded = true;
    state().normalVector() = Vec3::up();
    body->SetVelocity({1, c.verticalBefore, 2});

    Frames(1);
    // 1.5 x jumpForce up plus 0.5 x jumpForce along the floor normal, less the extra gravity.
    const float lift = ForceDv(550 * 1.5f + 550 * 0.5f) + ForceDv(-10 * kStep);
    EXPECT_NEAR(velocity().y, c.verticalKept + lift, 1e-3f);
    EXPECT_NEAR(velocity().x, 1, 1e-4f);
    EXPECT_NEAR(velocity().z, 2, 1e-4f);
    EXPECT_FALSE(state().readyToJump());
    EXPECT_TRUE(world.log().Contains("jumping"));
}

INSTANTIATE_TEST_SUITE_P(VerticalSpeed, JumpVelocity,
                         ::testing::Values(JumpCase{-3, 0}, JumpCase{0, 0}, JumpCase{0.49f, 0}, JumpCase{0.5f, 0.25f},
                                           JumpCase{2, 1}));

TEST_F(PlayerTest, JumpRearmsAfterTheCooldownAndHoldingJumpJumpsAgain) {
    Load(engine::core::Json::array());
    Float({0, 50, 0});
    Script("0 press Jump");
    Frames(1);
    player->grounded = true;
    Frames(1);
    ASSERT_FALSE(state().readyToJump());
    int steps = 0;
    while (!state().readyToJump() && steps < 50) {
        Frames(1);
        ++steps;
    }
    EXPECT_EQ(steps, 13) << "0.25 s is 12.5 physics steps";
    // Still held and still on a floor: jumps again on the next step (no floor normal
    // was ever reported, so only the straight-up part).
    body->SetVelocity({});
    Frames(1);
    EXPECT_FALSE(state().readyToJump());
    EXPECT_NEAR(velocity().y, ForceDv(550 * 1.5f) + ForceDv(-10 * kStep), 1e-3f);
}

TEST_F(PlayerTest, WallJumpPushesOffAlongTheWallNormalAndEndsTheWallRun) {
    Load(engine::core::Json::array());
    Float({0, 50, 0});
    Script("0 press Jump");
    Frames(1);
    state().wallRunning() = true;
    state().wallNormalVector() = {-1, 0, 0};
    state().normalVector() = {};
    body->SetVelocity({});

    Frames(1);
    EXPECT_NEAR(velocity().x, ForceDv(-550 * 3), 1e-3f);
    EXPECT_NEAR(velocity().y, ForceDv(550 * 1.5f) + ForceDv(-10 * kStep), 1e-3f);
    EXPECT_FALSE(state().wallRunning());
}

TEST_F(PlayerTest, NoJumpWithoutASurfaceToJumpFrom) {
    Load(engine::core::Json::array());
    Float({0, 50, 0});
    Script("0 press Jump");
    Frames(3);
    EXPECT_TRUE(state().readyToJump());
    EXPECT_NEAR(velocity().y, 3 * ForceDv(-10 * kStep), 1e-4f);
}

// ---------------------------------------------------------------- crouch and slide

TEST_F(PlayerTest, CrouchOnTheMoveStartsASlideThatOnlySlideFrictionBrakes) {
    Load(engine::core::Json::array({Floor()}));
    Frames(10);
    auto& t = body->transform();
    const float standingY = t.position().y;
    body->SetVelocity({0, 0, 5});
    Script("0 press Crouch\n0 axis Vertical 1");
    Frames(1);  // the press is read in this frame's Update, after its physics step
    EXPECT_NEAR(t.position().y, standingY - 0.5f, 1e-3f);
    EXPECT_NEAR(t.localScale().y, 0.5f, 1e-6f);

    const float pressed = velocity().z;
    Frames(1);
    // The kick of the press (400 forward) lands on this step; input does not push while
    // sliding, slide friction brakes along the motion.
    EXPECT_TRUE(player->grounded);
    const float friction = ForceDv(4500 * kStep * 0.2f);
    EXPECT_NEAR(velocity().z, pressed + ForceDv(400) - friction, 1e-3f);

    const float before = velocity().z;
    Frames(1);
    EXPECT_NEAR(velocity().z, before - friction, 1e-3f) << "sliding: no input force, only slide friction";

    Script("0 release Crouch");
    Frames(1);
    EXPECT_NEAR(t.localScale().y, 1.5f, 1e-6f);
}

TEST_F(PlayerTest, CrouchingInTheAirChangesTheShapeButGivesNoKick) {
    Load(engine::core::Json::array());
    Float({0, 50, 0}, {0, 0, 5});
    Frames(1);
    const float y0 = body->transform().position().y;
    Script("0 press Crouch");
    Frames(1);
    EXPECT_NEAR(body->transform().localScale().y, 0.5f, 1e-6f);
    EXPECT_NEAR(body->transform().position().y, y0 - 0.5f, 1e-3f);
    Frames(1);
    EXPECT_NEAR(velocity().z, 5, 1e-4f);
}

TEST_F(PlayerTest, StandingStillNeverKicksASlide) {
    Load(engine::core::Json::array({Floor()}));
    Frames(10);
    Script("0 press Crouch");
    Frames(2);
    EXPECT_NEAR(velocity().z, 0, 1e-4f);
    EXPECT_NEAR(velocity().x, 0, 1e-4f);
}

}  // namespace
}  // namespace game::player
