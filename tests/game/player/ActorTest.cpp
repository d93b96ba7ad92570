// The abstract actor mover, through a small subclass that only writes the input axes.
#include <gtest/gtest.h>

#include "engine/core/FieldCodecs.h"
#include "engine/core/World.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/physics/Rigidbody.h"
#include "engine/physics/SphereCollider.h"
#include "game/player/Actor.h"

namespace game::player {
namespace {

using common::Vec3;

class TestActor : public Actor {
public:
    float inputX = 0, inputY = 0;
    int starts = 0, logic = 0, rotations = 0, looks = 0;

protected:
    void OnStart() override { ++starts; }
    void Logic() override {
        ++logic;
        x = inputX;
        y = inputY;
    }
    void RotateBody() override { ++rotations; }
    void Look() override { ++looks; }
};

}  // namespace
}  // namespace game::player

KINETIC_TYPE(game::player::TestActor, game::player::Actor) {}

namespace game::player {
namespace {

constexpr float kStep = 0.02f;

// A weightless unit-mass ball floating 0.05 above a floor when `grounded`, its ground
// check just below it; far above the floor otherwise.
class ActorTest : public ::testing::Test {
protected:
    ActorTest() : world({.contentDir = {}, .headless = true}), physics(world.AddSubsystem<engine::physics::PhysicsWorld>(world)) {
        world.log().SetEcho(false);
        auto& floor = world.CreateObject("Floor");
        floor.SetLayer(0);
        floor.transform().SetPosition({0, -0.5f, 0});
        floor.transform().SetLocalScale({400, 1, 400});
        floor.AddComponent<engine::physics::BoxCollider>();
    }

    TestActor& Spawn(bool grounded, Vec3 velocity, float inputX = 0, float inputY = 0) {
        auto& body = world.CreateObject("Actor");
        body.SetLayer(8);  // its own shape is not ground
        body.transform().SetPosition({0, grounded ? 0.55f : 50.0f, 0});
        auto& rb = body.AddComponent<engine::physics::Rigidbody>();
        rb.SetMass(1);
        rb.useGravity = false;
        body.AddComponent<engine::physics::SphereCollider>().SetRadius(0.5f);
        auto& orientation = world.CreateObject("Orientation", &body.transform());
        auto& checker = world.CreateObject("GroundCheck", &body.transform());
        checker.transform().SetLocalPosition({0, -0.5f, 0});
        auto& actor = body.AddComponent<TestActor>();
        actor.orientation = &orientation.transform();
        actor.groundChecker = &checker.transform();
        actor.whatIsGround = engine::core::LayerMask::Of(0);
        actor.inputX = inputX;
        actor.inputY = inputY;
        world.Step(kStep);  // Start, and Logic writes the axes
        rb.SetVelocity(velocity);
        return actor;
    }

    Vec3 StepAndRead(TestActor& a) {
        world.Step(kStep);
        world.Step(kStep);
        return a.GetRb()->velocity();
    }

    engine::core::World world;
    engine::physics::PhysicsWorld& physics;
};

TEST_F(ActorTest, TheHooksRunInTheirSlots) {
    TestActor& a = Spawn(false, {});
    world.Step(kStep);
    EXPECT_EQ(a.starts, 1);
    EXPECT_EQ(a.logic, 2);
    EXPECT_EQ(a.rotations, 2);  // one fixed step per 0.02 s frame
    EXPECT_EQ(a.looks, 2);
}

TEST_F(ActorTest, GroundedByTheSphereCheckWithNoContactAndBrakedWithoutInput) {
    TestActor& a = Spawn(true, {5, 0, 0});
    const Vec3 v = StepAndRead(a);
    EXPECT_TRUE(a.IsGrounded());
    // One step of braking: 4500 x 0.2 x dt x 5 newtons for dt on 1 kg (the first step
    // after the velocity was set), then a second step from the slower speed.
    const float first = 5 - 4500 * 0.2f * kStep * 5 * kStep;
    EXPECT_NEAR(v.x, first - 4500 * 0.2f * kStep * first * kStep, 0.05f);
}

TEST_F(ActorTest, TheGroundSpeedCapIsTwentyWhateverTheInputLimit) {
    TestActor& a = Spawn(true, {30, 0, 0}, 1);
    const Vec3 v = StepAndRead(a);
    // Capped to 20 on the first step; the input then pushes again from 20 for one step.
    EXPECT_NEAR(std::sqrt(v.x * v.x + v.z * v.z), 20 + 4500 * kStep * kStep, 0.05f);
}

TEST_F(ActorTest, InTheAirInputPushesUntilThePerAxisLimit) {
    struct Case {
        float speed, expectedGain;
    } cases[] = {{0, 2 * 4500 * kStep * kStep}, {25, 0}};  // two steps of push
    for (const Case& c : cases) {
        TestActor& a = Spawn(false, {0, 0, c.speed}, 0, 1);
        world.Step(kStep);
        world.Step(kStep);
        EXPECT_FALSE(a.IsGrounded());
        EXPECT_NEAR(a.GetRb()->velocity().z - c.speed, c.expectedGain, 0.05f) << "at " << c.speed;
        world.DestroyImmediate(a.gameObject());
    }
}

}  // namespace
}  // namespace game::player
