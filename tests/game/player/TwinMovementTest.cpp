// The older keyboard-and-mouse controller (Movement) where it differs from PlayerMovement:
// the sprint key's cut-off, the jump re-arm, the sphere ground check, the landing shake,
// the slow-motion switch, its own grapple and its death on a time-trial map.
#include "engine/fx/CameraShaker.h"
#include "engine/physics/SpringJoint.h"
#include "engine/render/LineRenderer.h"
#include "game/levels/Game.h"
#include "game/levels/Timer.h"
#include "game/player/Movement.h"
#include "tests/game/player/PlayerFixture.h"

namespace game::player {

// Holds a reference to the live controller, so accessors that return a reference let a test write
// the field as well as read it, while those returning by value are read-only. The struct stands
// outside the unnamed namespace below because a type declared in there would be distinct from any
// MovementTestAccess that a header names in game::player.
struct MovementTestAccess {
    Movement& m;
    bool& readyToJump() { return m.readyToJump; }
    bool& touchingGround() { return m.touchingGround; }
    bool sprinting() const { return m.sprinting; }
    bool wallRunning() const { return m.wallRunning; }
    float& desiredTimeScale() { return m.desiredTimeScale; }
    void StartGrapple() { m.StartGrapple(); }
    void StopGrapple() { m.StopGrapple(); }
    common::Vec3 grapplePoint() const { return m.grapplePoint; }
    // Borrowed pointer: the controller keeps ownership, so don't use it once StopGrapple has run.
    engine::physics::SpringJoint* joint() const { return m.joint.get(); }
    // Stores only the address, so the renderer must live as long as the controller draws with it.
    void SetLine(engine::render::LineRenderer& lr) { m.lr = &lr; }
};

namespace {

using common::Vec3;
using engine::core::Json;

// Comes to 90; the airborne case below expects half of it, 45.
constexpr float kMoveForce = 4500 * 0.02f;  // moveSpeed x step time, newtons

class TwinTest : public PlayerTest {
protected:
    // Picks up the controller through Movement::Instance once the scene is loaded. Another load
    // would need the pointer read again, so go through this helper and not LoadWith directly.
    void LoadTwin(Json level) {
        LoadWith("PlayerClassic", std::move(level));
        twin = Movement::Instance;
        ASSERT_NE(twin, nullptr);
    }
    // Builds a new accessor on each call and dereferences twin, so LoadTwin has to come first.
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

// Speed 15 is what separates the two limits: below 20 it is still pushed without shift, above 10
// it gets nothing with shift. Speeds 5 and 21 lie on the same side of both limits.
TEST_P(SprintCutOff, LeftShiftLowersTheInputLimitFromTwentyToTen) {
    const SprintCase& c = GetParam();
    LoadTwin(Json::array());
    Float({0, 50, 0});
    Script(std::string("0 axis Vertical 1\n") + (c.shift ? "0 key LeftShift down\n" : ""));
    Frames(1);  // the input is read in Update, after this frame's physics step
    ASSERT_EQ(twinState().sprinting(), c.shift);
    // Set only after the input has been read, so the next physics step starts from exactly this
    // speed with the input already in place.
    body->SetVelocity({0, 0, c.forwardSpeed});

    Frames(1);
    // In the air the input force is halved; sprinting never adds to it.
    const float expected = c.pushed ? ForceDv(kMoveForce * 0.5f) : 0.0f;
    // Only the change along Z is compared, which leaves gravity on Y out of the result. A pushed
    // case gains the velocity that 45 of force gives in one step; the others must gain nothing.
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
    // Two frames of holding are enough to jump, and the key is up long before the re-arm, so a
    // second jump can't clear the flag again while it is being timed.
    Script("0-1 hold Jump");
    int frame = 0;
    // Stops on the first frame that shows the flag cleared, so the count below starts from the
    // jump itself and not from a guessed frame.
    for (; frame < 10 && twinState().readyToJump(); ++frame) Frames(1);
    ASSERT_FALSE(twinState().readyToJump()) << "jumped";
    EXPECT_GT(velocity().y, 0);

    // 0.2 / 0.02 gives 10 frames, and the bounds allow one either way for where in a frame the
    // timer starts and fires. If the flag never comes back the loop ends at 30 and the upper bound
    // fails.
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

// With the centre at 1.08 the feet hang 0.08 above the floor and the sphere still reaches it; at
// 1.3 the gap of 0.3 is too wide.
TEST_P(SphereGround, TheFeetSphereGroundsTheBodyWithoutAContact) {
    const SphereCase& c = GetParam();
    LoadTwin(Json::array({Floor()}));
    // The capsule's bottom is 1 below its centre, where the ground check sits.
    Float({0, 1 + c.feetHeight, 0});
    Frames(2);
    // Rules out the contact flag as the source of a grounded result, so the next check depends on
    // the sphere alone.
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
    // Tested through its first character, so use an empty string for no floor, never a null
    // pointer.
    const char* floorLayer;  // what the body stands on ("" for nothing: airborne)
    bool wallRun;
};

class WallContact : public TwinTest, public ::testing::WithParamInterface<WallCase> {};

// The controller logs its way through the wall contact, and the outcome is read from those lines.
// Standing on the Object layer must block the run just as Ground does, which is why both floors
// have a case.
TEST_P(WallContact, AGroundWallStartsAWallRunUnlessTheBodyTouchesGround) {
    const WallCase& c = GetParam();
    Json level = Json::array({Wall()});
    if (*c.floorLayer) level.push_back(Floor(c.floorLayer));
    LoadTwin(level);
    if (*c.floorLayer) {
        Frames(10);  // settle on the floor
        ASSERT_TRUE(twinState().touchingGround());
        // Without this, lines logged while landing on the floor could be taken for the wall's and
        // end the wait below too early.
        world.log().Clear();  // the floor's own landing
        Place({0, 1, 0}, {4, 0, 0});
    } else {
        Place({0, 10, 0}, {4, 0, 0});
    }
    // Waits for the contact instead of a set frame. Twenty frames are 0.4 s, which at 4 units a
    // second allows about 1.6 units of travel to the wall.
    for (int i = 0; i < 20 && !world.log().Contains("nv: "); ++i) Frames(1);
    ASSERT_TRUE(world.log().Contains("nv: ")) << "the wall contact began";
    // The two messages exclude each other: a contact either stops because the body is grounded or
    // gets through to the wall run, so each case expects one and denies the other.
    EXPECT_EQ(world.log().Contains("stopping since grounded"), !c.wallRun) << c.name;
    EXPECT_EQ(world.log().Contains("got through"), c.wallRun) << c.name;
}

INSTANTIATE_TEST_SUITE_P(Stances, WallContact,
                         ::testing::Values(WallCase{"airborne", "", true},
                                           WallCase{"on_an_object_prop", "Object", false},
                                           WallCase{"on_a_ground_floor", "Ground", false}),
                         [](const auto& info) { return std::string(info.param.name); });

// ---------------------------------------------------------------- landing shake

// Whether a one-shot shake with the landing's roughness and fades is running.
const engine::fx::Shake* LandingShake(engine::core::World& world) {
    // A world without a main shaker counts as having no landing shake.
    auto* shaker = engine::fx::CameraShaker::Main(world);
    if (!shaker) return nullptr;
    // The shake has no name to look up, so its three settings identify it. Exact float comparison
    // works because both sides come from the same literals. The pointer is borrowed from the
    // shaker's list and is good only while the shake stays there.
    for (const auto& shake : shaker->shakes())
        if (shake->roughness == 1.2f && shake->fadeInTime == 0.2f && shake->fadeOutTime == 0.3f) return shake.get();
    return nullptr;
}

// Drops the body twice: the first fall clears away whatever loading set off, the second is the one
// measured. Falling 2 units takes at most about 0.64 s, or 32 frames, and the fades add 0.5 s, or
// 25 frames, so 60 frames cover both.
TEST_F(TwinTest, LandingOnGroundShakesTheCameraByTheShakeSetting) {
    LoadTwin(Json::array({Floor()}));
    auto& settings = game::core::GameFloor::Of(world).settings;
    settings.live = true;
    settings.cameraShake = 1;  // shake on
    Place({0, 3, 0});
    Frames(60);  // the load's own landing and its shake are over by now
    ASSERT_EQ(LandingShake(world), nullptr);
    Place({0, 3, 0});
    const engine::fx::Shake* shake = nullptr;
    // Looks after every frame because the shake is short-lived; a single look after 60 frames
    // could come when it is already gone.
    for (int i = 0; i < 60 && !shake; ++i) {
        Frames(1);
        shake = LandingShake(world);
    }
    ASSERT_NE(shake, nullptr) << "touchdown shook the camera";
    EXPECT_FLOAT_EQ(shake->magnitude, 5.5f);
}

// ---------------------------------------------------------------- grapple

struct GrappleCase {
    const char* name;
    float targetX;  // a ground-layer wall across the view at this distance
    bool attached;
};

class TwinGrapple : public TwinTest, public ::testing::WithParamInterface<GrappleCase> {};

// The wall is 1 thick, so its near face is 0.5 closer than targetX: 19.5 is within the reach of
// 70, while 79.5 is beyond it and must leave no joint.
TEST_P(TwinGrapple, TiesTheBodyToTheFirstGroundPointWithinSeventyAndLetsGo) {
    const GrappleCase& c = GetParam();
    LoadTwin(Json::array({Box("Target", {c.targetX, 5, 0}, {1, 40, 40})}));
    auto& line = body->gameObject().AddComponent<engine::render::LineRenderer>();
    twinState().SetLine(line);
    Float({0, 5, 0});
    // A yaw of 90 turns the view from +Z to +X, where the target stands.
    twin->GetPlayerCamTransform()->SetLocalEulerAngles({0, 90, 0});  // looking along +X
    Frames(1);

    twinState().StartGrapple();
    if (!c.attached) {
        EXPECT_EQ(twinState().joint(), nullptr) << c.name;
        Frames(1);
        EXPECT_EQ(line.positionCount(), 0) << "no rope without a grapple";
        return;
    }
    engine::physics::SpringJoint* joint = twinState().joint();
    ASSERT_NE(joint, nullptr) << c.name;
    const Vec3 point = twinState().grapplePoint();
    EXPECT_NEAR(point.x, c.targetX - 0.5f, 1e-3f);
    // The rope's slack is measured across X and Y only.
    const Vec3 offset = point - body->transform().position();
    // For the wall at 20 and a point level with the body, h is 19.5, giving a maximum of 15.6 and
    // a minimum of 4.875. The maximum is below the present distance, so the spring pulls from the
    // start.
    const float h = std::sqrt(offset.x * offset.x + offset.y * offset.y);
    EXPECT_NEAR(joint->maxDistance, 0.8f * h, 1e-3f);
    EXPECT_NEAR(joint->minDistance, 0.25f * h, 1e-3f);
    EXPECT_EQ(joint->spring, 4.5f);
    EXPECT_EQ(joint->damper, 7);
    EXPECT_EQ(joint->massScale, 4.5f);

    Frames(1);
    ASSERT_EQ(line.positionCount(), 100) << "the rope is drawn";
    // Index 99 is the last of the 100 points, the rope's far end. It must still be on its way
    // after one frame, or the later comparison would find no growth.
    const float before = line.GetPosition(99).x;
    Frames(3);
    EXPECT_GT(line.GetPosition(99).x, before) << "its end flies out to the point";

    // The grapple point clears at once, but the joint is looked for only after a frame and by
    // searching the body, since the pointer taken earlier may no longer be valid.
    twinState().StopGrapple();
    EXPECT_EQ(twinState().grapplePoint(), Vec3{});
    Frames(1);
    EXPECT_EQ(body->gameObject().GetComponent<engine::physics::SpringJoint>(), nullptr) << "the joint is gone";
    EXPECT_EQ(line.positionCount(), 0);
}

INSTANTIATE_TEST_SUITE_P(Ranges, TwinGrapple,
                         ::testing::Values(GrappleCase{"wall_at_20", 20, true}, GrappleCase{"wall_at_80", 80, false}),
                         [](const auto& info) { return std::string(info.param.name); });

// ---------------------------------------------------------------- slow motion and death

TEST_F(TwinTest, SlowMotionFollowsTheCameraShakeSetting) {
    // The two switches are set to opposite values in each half, so the result shows which one
    // Slowmo obeys: with slowmo on and shake off the scale stays 1, and the other way round it
    // becomes 0.3.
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
    // Starts the stopwatch, which the death is then expected to stop.
    game::levels::Game::Instance->StartGame();
    Frames(10);
    auto* timer = game::levels::Timer::Instance;
    // A stopwatch that never ran would also pass the final equality, so it must have counted
    // something first.
    ASSERT_GT(timer->GetTimer(), 0);

    twin->KillPlayer();
    EXPECT_TRUE(twin->IsDead());
    EXPECT_TRUE(world.Find("DeadPanel") != nullptr) << "dead panel shown";
    EXPECT_FALSE(body->freezeRotation()) << "the body may topple";
    // Read after the death and compared ten frames later; a running stopwatch would have gained
    // about 0.2 s.
    const float stopped = timer->GetTimer();
    Frames(10);
    EXPECT_EQ(timer->GetTimer(), stopped);
}

}  // namespace
}  // namespace game::player
