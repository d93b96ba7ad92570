// Contact classification, the delayed resets of the surface flags, and wall running:
// start impulse, cancel timing and camera roll.
#include <cmath>

#include "common/Mathf.h"
#include "tests/game/player/PlayerFixture.h"

namespace game::player {
namespace {

using common::Vec3;

// A unit normal tilted `degrees` from world up, nudged so that the angle the player
// measures reads exactly `degrees` where a float allows it.
Vec3 NormalAt(float degrees) {
    float a = degrees;
    Vec3 n;
    for (int i = 0; i < 64; ++i) {
        n = {std::sin(a * common::Deg2Rad), std::cos(a * common::Deg2Rad), 0};
        const float got = common::Angle(Vec3::up(), n);
        if (got == degrees) break;
        a = std::nextafter(a, got < degrees ? 1000.0f : -1000.0f);
    }
    return n;
}

struct ClassCase {
    float degrees;
    bool floor, surf, wall;
};

TEST_F(PlayerTest, SurfaceClassesFollowTheAngleFromUpWithOpenBoundaries) {
    Load(engine::core::Json::array());
    const ClassCase cases[] = {
        {0, true, false, false},      {34.9f, true, false, false},  {35, false, false, false},
        {35.1f, false, true, false},  {60, false, true, false},     {88.9f, false, true, false},
        {89, false, false, false},    {89.5f, false, false, false}, {89.95f, false, false, true},
        {90, false, false, true},     {90.05f, false, false, true}, {90.5f, false, false, false},
        {135, false, false, false},   {180, false, false, false},
    };
    for (const ClassCase& c : cases) {
        const Vec3 n = NormalAt(c.degrees);
        if (c.degrees == 35 || c.degrees == 89) {
            ASSERT_EQ(common::Angle(Vec3::up(), n), c.degrees);
        }
        EXPECT_EQ(player->IsFloor(n), c.floor) << c.degrees;
        EXPECT_EQ(player->IsSurf(n), c.surf) << c.degrees;
        EXPECT_EQ(player->IsWall(n), c.wall) << c.degrees;
    }
}

// A slab tilted about X by `degrees` (rising toward +Z), its top through about y = 0.5.
engine::core::Json Slope(float degrees, const std::string& layer = "Ground") {
    return Box("Slope", {0, 0, 0}, {30, 1, 30}, {-degrees, 0, 0}, layer);
}

struct ContactCase {
    const char* name;
    engine::core::Json level;
    Vec3 start, startVelocity;
    bool grounded, surfing, wallRunning;
};

class Contacts : public PlayerTest, public ::testing::WithParamInterface<ContactCase> {};

TEST_P(Contacts, SetTheFlagOfTheirSurfaceClass) {
    const ContactCase& c = GetParam();
    Load(engine::core::Json::array({c.level}));
    Place(c.start, c.startVelocity);
    Frames(20);
    EXPECT_EQ(player->grounded, c.grounded);
    EXPECT_EQ(state().surfing(), c.surfing);
    EXPECT_EQ(state().wallRunning(), c.wallRunning);
}

INSTANTIATE_TEST_SUITE_P(
    Surfaces, Contacts,
    ::testing::Values(ContactCase{"floor", Floor(), {0, 1.2f, 0}, {}, true, false, false},
                      ContactCase{"ramp20", Slope(20), {0, 1.8f, 0}, {}, true, false, false},
                      ContactCase{"slope60", Slope(60), {0, 2.7f, 0}, {}, false, true, false},
                      ContactCase{"wall", Wall(), {0.3f, 10, 0}, {2, 0, 5}, false, false, true},
                      // In whatIsGround only through a wider mask would it count; "Object" is not.
                      ContactCase{"floor_off_the_ground_mask", Floor("Object"), {0, 1.2f, 0}, {}, false, false, false}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(PlayerTest, AWallOffTheGroundLayerGivesNoWallRunEvenInTheMask) {
    Load(engine::core::Json::array({Wall("Default")}));
    player->whatIsGround = engine::core::LayerMask::Of(0);
    Place({0.3f, 10, 0}, {2, 0, 5});
    Frames(20);
    EXPECT_FALSE(state().wallRunning());
    EXPECT_FALSE(state().onWall());
}

TEST_F(PlayerTest, TouchingAWallWhileStandingMarksTheWallButRunsNothing) {
    Load(engine::core::Json::array({Floor(), Wall()}));
    Frames(10);  // standing first, then walking into the wall
    ASSERT_TRUE(player->grounded);
    Script("0 axis Horizontal 1");
    Frames(30);
    EXPECT_TRUE(player->grounded);
    EXPECT_TRUE(state().onWall());
    EXPECT_FALSE(state().wallRunning());
}

// ---------------------------------------------------------------- delayed resets

enum class Flag { Grounded, Surfing, Wall };

struct ResetCase {
    const char* name;
    engine::core::Json level;
    Vec3 start, startVelocity;
    Flag flag;
};

class DelayedReset : public PlayerTest, public ::testing::WithParamInterface<ResetCase> {
protected:
    bool FlagSet() {
        switch (GetParam().flag) {
            case Flag::Grounded: return player->grounded;
            case Flag::Surfing: return state().surfing();
            case Flag::Wall: return state().wallRunning() || state().onWall();
        }
        return false;
    }
};

TEST_P(DelayedReset, DropsTheFlagThreePhysicsStepsAfterTheLastContact) {
    const ResetCase& c = GetParam();
    Load(engine::core::Json::array({c.level}));
    Place(c.start, c.startVelocity);
    Frames(15);
    ASSERT_TRUE(FlagSet()) << "touching";
    Frames(30);
    EXPECT_TRUE(FlagSet()) << "kept while the contacts keep coming";

    // Off into the air: no contact from the next step on.
    body->transform().SetPosition(body->transform().position() + Vec3{-20, 30, 0});
    body->SetVelocity({});
    Frames(2);
    EXPECT_TRUE(FlagSet()) << "two steps after the last contact";
    Frames(1);
    EXPECT_FALSE(FlagSet()) << "three steps after the last contact";
}

INSTANTIATE_TEST_SUITE_P(Surfaces, DelayedReset,
                         ::testing::Values(ResetCase{"floor", Floor(), {0, 1.2f, 0}, {}, Flag::Grounded},
                                           ResetCase{"slope", Slope(60), {0, 2.7f, 0}, {}, Flag::Surfing},
                                           ResetCase{"wall", Wall(), {0.3f, 10, 0}, {2, 0, 5}, Flag::Wall}),
                         [](const auto& info) { return std::string(info.param.name); });

// ---------------------------------------------------------------- wall running

class WallRun : public PlayerTest {
protected:
    void StartRunning() {
        Load(engine::core::Json::array({Wall()}));
        RunOntoWall();
    }
};

TEST_F(WallRun, StartsByCatchingTheFallAndKickingUp) {
    StartRunning();
    EXPECT_EQ(velocity().y, 0) << "vertical speed zeroed on the first wall contact";
    EXPECT_TRUE(state().onWall());
    EXPECT_NEAR(state().wallNormalVector().x, -1, 1e-3f);

    Frames(1);
    // The 20 impulse lands on the next step, with gravity, the extra gravity and the
    // wall-run lift of the previous frame.
    const float expected = 20 / mass() - 9.81f * kStep + ForceDv(-10 * kStep) + ForceDv(kStep * mass() * 100);
    EXPECT_NEAR(velocity().y, expected, 0.02f);

    // Later contacts only refresh the normal: no second catch.
    Frames(3);
    EXPECT_LT(velocity().y, expected);
    EXPECT_TRUE(state().wallRunning());
}

TEST_F(WallRun, LookingAwayAndPushingForwardForAFifthOfASecondPushesOff) {
    StartRunning();
    Face(270);  // along the wall normal, away from the wall
    Script("0 axis Vertical 1");
    Frames(9);
    EXPECT_FALSE(world.log().Contains("cancelled")) << "0.18 s";
    EXPECT_TRUE(state().readyToWallrun());
    Frames(3);
    ASSERT_TRUE(world.log().Contains("cancelled")) << "0.24 s";
    EXPECT_FALSE(state().readyToWallrun());
    Frames(1);
    EXPECT_LT(velocity().x, -1.5f) << "pushed off along the wall normal (600)";
    Frames(6);
    EXPECT_TRUE(state().readyToWallrun()) << "re-armed 0.1 s after the push";
}

TEST_F(WallRun, LeavingTheCancelPoseWithinAFifthOfASecondKeepsTheRun) {
    StartRunning();
    Face(270);
    Script("0-4 axis Vertical 1");  // 0.1 s, then forward released
    Frames(20);
    EXPECT_FALSE(world.log().Contains("cancelled"));
    EXPECT_TRUE(state().wallRunning());
}

TEST_F(WallRun, FacingTheWallAndPullingBackAlsoPushesOff) {
    StartRunning();
    Face(90);  // into the wall: roll 30
    Script("0 axis Vertical -1");
    Frames(15);
    EXPECT_TRUE(world.log().Contains("cancelled"));
}

TEST_F(WallRun, AFloorContactEndsTheRunAtOnce) {
    Load(engine::core::Json::array({Floor(), Wall()}));
    Place({0.3f, 3, 0}, {2, -1, 0});
    bool ran = false;
    for (int i = 0; i < 300 && !player->grounded; ++i) {
        Frames(1);
        ran |= state().wallRunning();
    }
    ASSERT_TRUE(ran);
    ASSERT_TRUE(player->grounded);
    EXPECT_FALSE(state().wallRunning());
}

struct RollCase {
    float yaw, roll;
};

TEST_F(PlayerTest, WallRunRollIsFifteenDegreesPerNinetyBetweenViewAndWallNormal) {
    // Wall normal -X (its angle from +Z about up is -90). Straight into the wall (yaw 90)
    // the roll flips between -30 and 30 with the last bit of the yaw, so the cases stay
    // off that seam.
    const RollCase cases[] = {{270, 0},         {0, 15},     {180, -15},  {100, -28.333334f},
                              {80, 28.333334f}, {315, 7.5f}, {225, -7.5f}};
    for (const RollCase& c : cases) {
        Load(engine::core::Json::array());
        Float({0, 50, 0});
        state().wallRunning() = true;
        state().readyToWallrun() = false;  // no cancel rule
        state().wallNormalVector() = {-1, 0, 0};
        Face(c.yaw);
        Frames(1);
        EXPECT_NEAR(state().wallRunRotation(), c.roll, 1e-3f) << c.yaw;
        Frames(100);  // the applied roll eases in (0.2 s smooth time)
        const float roll = player->GetPlayerCamTransform()->localEulerAngles().z;
        EXPECT_NEAR(common::DeltaAngle(0, roll), c.roll, 0.05f) << c.yaw;
    }
}

TEST_F(PlayerTest, NoRollWithoutAWallRun) {
    Load(engine::core::Json::array());
    Float({0, 50, 0});
    state().wallNormalVector() = {-1, 0, 0};
    Face(0);
    Frames(5);
    EXPECT_EQ(state().wallRunRotation(), 0);
    EXPECT_NEAR(common::DeltaAngle(0, player->GetPlayerCamTransform()->localEulerAngles().z), 0, 1e-3f);
}

}  // namespace
}  // namespace game::player
