/*
 * Runs small scenes and compares what a contact listener heard with what the bodies did: contact
 * and trigger enter, stay and exit reports, layer and per-pair filtering, material combining, and
 * changes made while bodies touch. Tests build objects in the fixture's world, hang a Recorder on
 * those whose reports matter, advance time with Steps and then read the Recorder's counters, log
 * and last report next to positions and velocities. A step lasts 0.02 s, so the step counts are
 * chosen from fall and settling times. Layer tests start the fixture from altered project
 * settings, and friction tests take their materials and expected result from a table.
 */
#include "engine/physics/BoxCollider.h"
#include "engine/physics/Rigidbody.h"
#include "tests/engine/physics/PhysicsFixture.h"

namespace engine::physics {
namespace {

using scenes::AddBall;
using scenes::AddBox;
using scenes::AddFloor;

// The ball drops 1.5 m, which takes about 0.55 s or 28 steps, so after 60 steps it has long been
// at rest and only stays are still arriving.
TEST_F(PhysicsTest, RestingBodyGetsStayEveryStepWithNormalTowardItself) {
    auto& floor = AddFloor(world);
    auto& ball = AddBall(world, "Ball", {0, 2, 0});
    auto& onBall = ball.AddComponent<Recorder>();
    auto& onFloor = floor.AddComponent<Recorder>();
    onFloor.SetEnabled(false);  // disabled behaviours hear contacts too
    Steps(60);
    ASSERT_EQ(onBall.enters, 1);
    EXPECT_EQ(onFloor.enters, 1);
    // The number of stays so far depends on the exact landing step, so only the increase over the
    // next ten steps is compared.
    const int stays = onBall.stays;
    Steps(10);
    EXPECT_EQ(onBall.stays, stays + 10) << "one stay per step while touching";
    // Stops the test before GetContact(0) would read from an empty report.
    ASSERT_GT(onBall.last.contactCount(), 0);
    const auto contact = onBall.last.GetContact(0);
    EXPECT_NEAR(contact.normal.y, 1, 1e-3f) << "from the floor toward the ball";
    EXPECT_EQ(contact.thisCollider, ball.GetComponent<Collider>());
    EXPECT_EQ(contact.otherCollider, floor.GetComponent<Collider>());
    EXPECT_NEAR(onFloor.last.GetContact(0).normal.y, -1, 1e-3f) << "the floor's report is flipped";
    EXPECT_EQ(onBall.last.gameObject, &floor);
    // The floor has no body, so the ball's report carries null here, while the floor's own report
    // names the ball's body.
    EXPECT_EQ(onBall.last.rigidbody, nullptr);
    EXPECT_EQ(onFloor.last.rigidbody, ball.GetComponent<Rigidbody>());
    // At rest, each step's impulse cancels one step of gravity: 1 kg * 9.81 * 0.02 s is about
    // 0.196.
    EXPECT_NEAR(onBall.last.impulse.y, 9.81f * 0.02f, 0.02f) << "the floor carries the ball's weight";
    EXPECT_EQ(onBall.exits, 0);
}

// The sign is the point here: seen from the falling ball the floor comes up at it, so y is
// positive although the ball itself moves down.
TEST_F(PhysicsTest, RelativeVelocityIsTheOtherBodysApproachAsSeenByTheReceiver) {
    auto& floor = AddFloor(world);
    auto& ball = AddBall(world, "Ball", {0, 5, 0});
    auto& onBall = ball.AddComponent<Recorder>();
    auto& onFloor = floor.AddComponent<Recorder>();
    Vec3 atEnter;
    // Copied inside the callback so that the value checked belongs to the enter report, whatever
    // the resting contact reports later.
    onBall.onEnter = [&](Recorder&, const engine::core::Collision& c) { atEnter = c.relativeVelocity; };
    Steps(60);
    ASSERT_EQ(onBall.enters, 1);
    // Falling 4.5 m gives about 9.4 m/s; the report carries the speed before the impact.
    EXPECT_NEAR(atEnter.y, 9.4f, 0.4f);
    EXPECT_EQ(onFloor.enters, 1);
}

TEST_F(PhysicsTest, LiftedBodyReportsExitOnce) {
    AddFloor(world);
    // The box is 1 m high and centred at 0.5, so it touches the floor from the start and needs no
    // fall before its enter.
    auto& box = AddBox(world, "Box", {0, 0.5f, 0});
    auto& rec = box.AddComponent<Recorder>();
    Steps(5);
    ASSERT_EQ(rec.enters, 1);
    // Lifts the bottom to 2.5 m. The seven steps that follow drop it only about 0.1 m, so it
    // cannot land again and blur the exit count.
    box.transform().SetPosition({0, 3, 0});
    Steps(2);
    EXPECT_EQ(rec.exits, 1);
    Steps(5);
    EXPECT_EQ(rec.exits, 1);
}

// Four seconds of rest let the box fall asleep. Sleep must silence the stays without ending the
// contact, so no exit is sent then and no second enter comes on waking.
TEST_F(PhysicsTest, SleepingBodyKeepsItsContactWithoutStays) {
    AddFloor(world);
    auto& box = AddBox(world, "Box", {0, 0.5f, 0});
    auto& rec = box.AddComponent<Recorder>();
    Steps(200);
    ASSERT_TRUE(box.GetComponent<Rigidbody>()->IsSleeping());
    const int stays = rec.stays;
    Steps(10);
    EXPECT_EQ(rec.stays, stays);
    EXPECT_EQ(rec.exits, 0);
    box.GetComponent<Rigidbody>()->WakeUp();
    Steps(1);
    // The first step after waking resumes the stays where they stopped, which shows that the old
    // contact was kept and not found anew.
    EXPECT_EQ(rec.stays, stays + 1);
    EXPECT_EQ(rec.enters, 1);
}

// The ball overlaps the zone while its centre is between y = 1.25 and y = -1.25. In 100 steps it
// falls nearly 20 m, so it has entered and left well before the counters are read.
TEST_F(PhysicsTest, TriggerReportsEnterOnceAndExitOnceToBothSides) {
    auto& zone = AddBox(world, "Zone", {0, 0, 0}, {2, 2, 2}, 0);
    zone.GetComponent<Collider>()->SetIsTrigger(true);
    auto& onZone = zone.AddComponent<Recorder>();
    auto& ball = AddBall(world, "Ball", {0, 3, 0}, 0.25f);
    auto& onBall = ball.AddComponent<Recorder>();
    Steps(100);  // falls through and away
    EXPECT_EQ(onZone.triggerEnters, 1);
    EXPECT_EQ(onZone.triggerExits, 1);
    EXPECT_EQ(onBall.triggerEnters, 1);
    EXPECT_EQ(onBall.triggerExits, 1);
    EXPECT_EQ(onZone.enters + onBall.enters, 0) << "triggers do not collide";
    EXPECT_LT(ball.transform().position().y, -5) << "triggers do not push";
}

// The two centres pass sqrt(0.85² + 0.85²) = 1.20 m apart while the radii add up to 1.05, so the
// spheres miss by 0.15 m. Their bounding boxes do overlap, since 0.85 is less than 1, so a test on
// bounds alone would report an enter.
TEST_F(PhysicsTest, TriggerNeedsARealOverlapNotJustBoxesAround) {
    auto& zone = AddBall(world, "Zone", {0, 0, 0}, 1.0f, 0);
    zone.GetComponent<Collider>()->SetIsTrigger(true);
    auto& onZone = zone.AddComponent<Recorder>();
    physics.SetGravity({});
    // Passes through the corner of the sphere's box, 1.2 m from its centre.
    auto& ball = AddBall(world, "Ball", {0.85f, 0.85f, -3}, 0.05f);
    // Sixty steps at 5 m/s carry the ball 6 m, from z = -3 to z = 3, right past the zone.
    ball.GetComponent<Rigidbody>()->SetVelocity({0, 0, 5});
    Steps(60);
    EXPECT_EQ(onZone.triggerEnters, 0);
}

TEST_F(PhysicsTest, StaticTriggerIgnoresStaticColliders) {
    auto& zone = AddBox(world, "Zone", {0, 0, 0}, {4, 4, 4}, 0);
    zone.GetComponent<Collider>()->SetIsTrigger(true);
    auto& onZone = zone.AddComponent<Recorder>();
    AddBox(world, "Wall", {0, 0, 0}, {1, 1, 1}, 0);
    auto& kinematic = AddBox(world, "Door", {1, 0, 0}, {0.5f, 0.5f, 0.5f});
    kinematic.GetComponent<Rigidbody>()->SetIsKinematic(true);
    Steps(3);
    // Comparing the whole log proves two things at once: the wall, which has no body, is never
    // reported, and the kinematic door is reported exactly once.
    EXPECT_EQ(onZone.log, std::vector<std::string>{"triggerEnter Door"});
}

// The pillar's top is at y = 0 and lies only under the right child. That child's half height is
// 0.25, so the root, level with it, must come to rest at y = 0.25.
TEST_F(PhysicsTest, CompoundBodyReportsTheChildColliderThatTouched) {
    AddBox(world, "Pillar", {1, -1, 0}, {0.5f, 2, 0.5f}, 0);
    auto& root = world.CreateObject("Root");
    root.transform().SetPosition({0, 1, 0});
    auto& left = world.CreateObject("Left", &root.transform());
    left.transform().SetLocalPosition({-1, 0, 0});
    left.AddComponent<BoxCollider>().SetSize({0.5f, 0.5f, 0.5f});
    auto& right = world.CreateObject("Right", &root.transform());
    right.transform().SetLocalPosition({1, 0, 0});
    right.AddComponent<BoxCollider>().SetSize({0.5f, 0.5f, 0.5f});
    // The support is under one side only; without the rotation lock the body would tip over to the
    // left and the resting height would mean nothing.
    root.AddComponent<Rigidbody>().SetFreezeRotation(true);
    auto& onRoot = root.AddComponent<Recorder>();
    auto& onRight = right.AddComponent<Recorder>();
    auto& onLeft = left.AddComponent<Recorder>();
    Steps(40);
    ASSERT_EQ(onRoot.enters, 1);
    EXPECT_EQ(onRoot.last.GetContact(0).thisCollider, right.GetComponent<Collider>());
    // Both the object with the body and the child that touched hear the contact, while the sibling
    // that touched nothing stays silent.
    EXPECT_EQ(onRight.enters, 1);
    EXPECT_EQ(onLeft.enters, 0);
    EXPECT_NEAR(root.transform().position().y, 0.25f, 0.03f) << "the right child rests on the pillar";
}

// The four balls start at the same height and fall 0.1 m, so they land together and their
// callbacks change the world while contact reports are still being handed out.
TEST_F(PhysicsTest, CallbacksMayDestroyDeactivateOrAddBodiesMidDispatch) {
    AddFloor(world);
    std::vector<GameObject*> balls;
    for (int i = 0; i < 4; ++i) balls.push_back(&AddBall(world, "Ball" + std::to_string(i), {i * 2.0f, 0.6f, 0}));
    auto& floorRec = world.Find("Floor")->AddComponent<Recorder>();
    // Each ball does something different to the world as it lands.
    balls[0]->AddComponent<Recorder>().onEnter = [&](Recorder& r, auto&) { world.DestroyImmediate(r.gameObject()); };
    balls[1]->AddComponent<Recorder>().onEnter = [&](Recorder& r, auto&) { world.Destroy(r.gameObject()); };
    balls[2]->AddComponent<Recorder>().onEnter = [&](Recorder& r, auto&) { r.gameObject().SetActive(false); };
    // The callback of the last ball may run after this one is gone, so it goes through a Ref it
    // can test instead of the raw pointer in the vector.
    engine::core::Ref<GameObject> ball2(balls[2]);
    balls[3]->AddComponent<Recorder>().onEnter = [&](Recorder&, auto&) {
        if (ball2) world.DestroyImmediate(*ball2);
        AddBall(world, "Late", {20, 0.6f, 0});
        // Takes the floor out of the simulation and puts it back while its own contacts are being
        // reported; the last two checks show that balls still rest on it afterwards.
        world.Find("Floor")->GetComponent<Collider>()->SetEnabled(false);
        world.Find("Floor")->GetComponent<Collider>()->SetEnabled(true);
    };
    Steps(20);
    EXPECT_EQ(world.Find("Ball0"), nullptr);
    EXPECT_EQ(world.Find("Ball1"), nullptr);
    EXPECT_NE(world.Find("Late"), nullptr);
    EXPECT_GE(floorRec.exits, 2) << "removed balls end their contacts";
    Steps(20);
    EXPECT_NEAR(world.Find("Ball3")->transform().position().y, 0.5f, 0.05f);
    EXPECT_NEAR(world.Find("Late")->transform().position().y, 0.5f, 0.05f);
}

// Fixture whose layers 8 and 9 do not collide with each other. Project is static because it runs
// while the base class is still being constructed, when no member function may be called on the
// object.
struct MatrixTest : PhysicsTest {
    static engine::core::ProjectSettings Project() {
        engine::core::ProjectSettings p;
        p.layers[8] = "Ghost";
        p.layers[9] = "Ground";
        // Bit n of row m says whether layers m and n collide, so the pair is cleared in both rows
        // to keep the matrix symmetric.
        p.collisionMask[8] &= ~(1u << 9);
        p.collisionMask[9] &= ~(1u << 8);
        return p;
    }
    MatrixTest() : PhysicsTest(Project()) {}
};

TEST_F(MatrixTest, LayersThatDoNotCollidePassThroughUntilTheLayerChanges) {
    AddFloor(world, 50, 9);
    auto& ghost = AddBall(world, "Ghost", {0, 1, 0}, 0.5f, 1, 8);
    auto& solid = AddBall(world, "Solid", {3, 1, 0}, 0.5f, 1, 0);
    Steps(40);
    EXPECT_LT(ghost.transform().position().y, -1);
    EXPECT_NEAR(solid.transform().position().y, 0.5f, 0.05f);
    // The ball is already resting on the floor, so the new layer has to end a live contact and not
    // just filter pairs found later.
    solid.SetLayer(8);
    Steps(40);
    EXPECT_LT(solid.transform().position().y, -1) << "a layer change takes effect";
    // Switches the pair back on at run time; the ball made next is on the same layer as the ones
    // that fell through, yet must land.
    physics.IgnoreLayerCollision(8, 9, false);
    auto& late = AddBall(world, "Late", {6, 1, 0}, 0.5f, 1, 8);
    Steps(40);
    EXPECT_NEAR(late.transform().position().y, 0.5f, 0.05f);
    EXPECT_FALSE(physics.GetIgnoreLayerCollision(8, 9));
}

// Each part of a compound body keeps its own layer against a body made of one box (whose
// shape other boxes of its size share): the Ghost end sinks through the Ground platform,
// the other end rests on it.
TEST_F(MatrixTest, CompoundPartsKeepTheirLayerAgainstASingleBoxBody) {
    auto& platform = AddBox(world, "Platform", {0, 0, 0}, {6, 1, 6}, 1, 9);
    platform.GetComponent<Rigidbody>()->SetIsKinematic(true);
    AddBox(world, "Twin", {20, 0, 0}, {6, 1, 6}, 1, 9).GetComponent<Rigidbody>()->SetIsKinematic(true);
    auto& bar = world.CreateObject("Bar");
    bar.transform().SetPosition({0, 1.1f, 0});
    auto& ghostEnd = world.CreateObject("GhostEnd", &bar.transform());
    ghostEnd.SetLayer(8);
    ghostEnd.transform().SetLocalPosition({-1, 0, 0});
    ghostEnd.AddComponent<SphereCollider>().SetRadius(0.5f);
    auto& solidEnd = world.CreateObject("SolidEnd", &bar.transform());
    solidEnd.transform().SetLocalPosition({1, 0, 0});
    solidEnd.AddComponent<SphereCollider>().SetRadius(0.5f);
    bar.AddComponent<Rigidbody>();
    Steps(60);
    // The platform's top is at 0.5 and the sphere's radius is 0.5, so the solid end rests at y =
    // 1. The other end drops as the bar tilts about it, its centre ending below the platform's
    // top.
    EXPECT_NEAR(solidEnd.transform().position().y, 1.0f, 0.1f);
    EXPECT_LT(ghostEnd.transform().position().y, 0.5f);
}

TEST_F(PhysicsTest, IgnoredPairPassesThroughAndStaysIgnoredWhenTheColliderChangesBody) {
    auto& floor = AddFloor(world);
    auto& root = world.CreateObject("Root");
    root.transform().SetPosition({0, 2, 0});
    auto& limb = world.CreateObject("Limb", &root.transform());
    auto& limbCollider = limb.AddComponent<SphereCollider>();
    root.AddComponent<Rigidbody>();
    auto& other = AddBall(world, "Other", {3, 2, 0});
    physics.IgnoreCollision(limbCollider, *floor.GetComponent<Collider>());
    // Asked with the colliders in the opposite order from the call that set the pair, since the
    // order must not matter.
    EXPECT_TRUE(physics.GetIgnoreCollision(*floor.GetComponent<Collider>(), limbCollider));
    Steps(60);
    EXPECT_LT(root.transform().position().y, -1);
    EXPECT_NEAR(other.transform().position().y, 0.5f, 0.05f);
    // The ragdoll rebuild: the limb's collider moves from the root's body to its own.
    world.DestroyImmediate(*root.GetComponent<Rigidbody>());
    root.transform().SetPosition({0, 2, 0});
    // The limb's collider now belongs to a new body. The ignored pair hangs on the collider, not
    // on the body, so the limb must fall through the floor again.
    limb.AddComponent<Rigidbody>();
    Steps(60);
    EXPECT_LT(limb.transform().position().y, -1);
    physics.IgnoreCollision(limbCollider, *floor.GetComponent<Collider>(), false);
    limb.transform().SetPosition({0, 2, 0});
    // Sixty steps of free fall left about 11.8 m/s on the limb; clearing it makes this drop start
    // from rest.
    limb.GetComponent<Rigidbody>()->SetVelocity({});
    Steps(60);
    EXPECT_NEAR(limb.transform().position().y, 0.5f, 0.05f);
}

// A collider's ignored pairs hold while it is switched off and on, and die with it
// without taking the pairs of the colliders it was paired with.
TEST_F(PhysicsTest, IgnoredPairsOutliveADisableAndDieWithTheirCollider) {
    auto& floor = AddFloor(world);
    Collider& ground = *floor.GetComponent<Collider>();
    auto& a = AddBall(world, "A", {0, 2, 0});
    auto& b = AddBall(world, "B", {3, 2, 0});
    Collider& ca = *a.GetComponent<Collider>();
    physics.IgnoreCollision(ca, ground);
    physics.IgnoreCollision(ca, *b.GetComponent<Collider>());
    // Destroying B must drop only the pair it was part of; A's pair with the ground has to
    // survive.
    world.DestroyImmediate(b);
    EXPECT_TRUE(physics.GetIgnoreCollision(ca, ground));
    ca.SetEnabled(false);
    ca.SetEnabled(true);
    Steps(60);
    EXPECT_LT(a.transform().position().y, -1);
    // Created after B is gone, C must not inherit B's ignored pair with A, even if it happens to
    // be given the same memory.
    auto& c = AddBall(world, "C", {6, 2, 0});
    EXPECT_FALSE(physics.GetIgnoreCollision(*c.GetComponent<Collider>(), ca));
    Steps(60);
    EXPECT_NEAR(c.transform().position().y, 0.5f, 0.05f);
}

// The pair is ignored while the contact is live: it has to end with a single exit, and the box
// then sinks through the floor it was resting on.
TEST_F(PhysicsTest, IgnoringATouchingPairDropsItsContact) {
    auto& floor = AddFloor(world);
    auto& box = AddBox(world, "Box", {0, 0.5f, 0});
    auto& rec = box.AddComponent<Recorder>();
    Steps(3);
    ASSERT_EQ(rec.enters, 1);
    physics.IgnoreCollision(*box.GetComponent<Collider>(), *floor.GetComponent<Collider>());
    Steps(2);
    EXPECT_EQ(rec.exits, 1);
    Steps(20);
    EXPECT_LT(box.transform().position().y, 0);
}

// The box gets a and modeA, the floor gets b and modeB; mu is the dynamic friction the pair should
// end up with.
struct FrictionCase {
    float a;
    PhysicMaterialCombine modeA;
    float b;
    PhysicMaterialCombine modeB;
    float mu;
};

class FrictionTest : public PhysicsTest, public ::testing::WithParamInterface<FrictionCase> {};

TEST_P(FrictionTest, SlidingBoxSlowsByTheCombinedDynamicFriction) {
    const FrictionCase c = GetParam();
    auto& floor = AddFloor(world);
    floor.GetComponent<Collider>()->SetMaterial({c.b, 1, 0, c.modeB, PhysicMaterialCombine::Average});
    auto& box = AddBox(world, "Box", {0, 0.5f, 0});
    box.GetComponent<Collider>()->SetMaterial({c.a, 1, 0, c.modeA, PhysicMaterialCombine::Average});
    auto& rb = *box.GetComponent<Rigidbody>();
    // Keeps friction from tipping the box, so that it slides flat for the whole measurement.
    rb.SetFreezeRotation(true);
    Steps(5);
    rb.SetVelocity({8, 0, 0});
    Steps(25);  // half a second of sliding
    EXPECT_NEAR(8 - rb.velocity().x, c.mu * 9.81f * 0.5f, 0.15f);
}

using M = PhysicMaterialCombine;
// Where the two modes differ, one of them wins: Minimum over Average, Multiply over Minimum,
// Maximum over Multiply. For 0.2 and 0.8, Minimum with Multiply therefore gives 0.16 and not 0.2.
INSTANTIATE_TEST_SUITE_P(CombineModes, FrictionTest,
                         ::testing::Values(FrictionCase{0.2f, M::Average, 0.8f, M::Average, 0.5f},
                                           FrictionCase{0.2f, M::Multiply, 0.8f, M::Multiply, 0.16f},
                                           FrictionCase{0.2f, M::Minimum, 0.8f, M::Average, 0.2f},
                                           FrictionCase{0.2f, M::Minimum, 0.8f, M::Multiply, 0.16f},
                                           FrictionCase{0.2f, M::Multiply, 0.8f, M::Maximum, 0.8f},
                                           FrictionCase{0.6f, M::Average, 0.6f, M::Average, 0.6f}));

TEST_F(PhysicsTest, BouncinessCombinesAndSlowImpactsDoNotBounce) {
    auto& floor = AddFloor(world);
    PhysicMaterial bouncy;
    bouncy.bounciness = 1;
    floor.GetComponent<Collider>()->SetMaterial(bouncy);
    auto& high = AddBall(world, "High", {0, 5, 0});
    high.GetComponent<Collider>()->SetMaterial(bouncy);
    auto& low = AddBall(world, "Low", {3, 0.6f, 0});  // lands at about 1.4 m/s
    low.GetComponent<Collider>()->SetMaterial(bouncy);
    float highest = 0, lowPeak = 0;
    for (int i = 0; i < 150; ++i) {
        Steps(1);
        // The high ball lands after about 48 steps; skipping the first 61 leaves out its starting
        // height of 5 m, so only a rebound can pass 4 m.
        if (i > 60) highest = std::max(highest, high.transform().position().y);
        // The low ball lands after about 7 steps; its start at 0.6 m would otherwise exceed the
        // 0.52 m limit by itself.
        if (i > 10) lowPeak = std::max(lowPeak, low.transform().position().y);
    }
    EXPECT_GT(highest, 4.0f) << "a full bounce";
    EXPECT_LT(lowPeak, 0.52f) << "below the bounce threshold";
}

}  // namespace
}  // namespace engine::physics

namespace engine::physics {
namespace {

// The hand's trigger has no body of its own and belongs to the player's. Once the gun is taken,
// trigger and gun are parts of one body, and that must not count as leaving the volume.
TEST_F(PhysicsTest, PickupTakenIntoTheHandStaysInsideTheHandVolumeUntilThrownAway) {
    physics.SetGravity({});
    auto& player = AddBall(world, "Player", {0, 0, 0});
    auto& hand = world.CreateObject("Hand", &player.transform());
    auto& volume = hand.AddComponent<SphereCollider>();
    volume.SetRadius(2);
    volume.SetIsTrigger(true);
    auto& onHand = hand.AddComponent<Recorder>();
    auto& gun = AddBox(world, "Gun", {1.5f, 0, 0}, {0.2f, 0.2f, 0.2f});
    Steps(2);
    ASSERT_EQ(onHand.triggerEnters, 1);
    // Taken: the gun loses its body and becomes part of the player's.
    world.DestroyImmediate(*gun.GetComponent<Rigidbody>());
    gun.transform().SetParent(&hand.transform());
    Steps(3);
    EXPECT_EQ(gun.GetComponent<Collider>()->attachedRigidbody(), player.GetComponent<Rigidbody>());
    EXPECT_EQ(onHand.triggerExits, 0);
    // Thrown: a body again, flying off.
    gun.AddComponent<Rigidbody>().SetVelocity({20, 0, 0});
    gun.transform().SetParent(nullptr);
    // At 20 m/s the gun covers 8 m in these steps, far beyond the 2 m radius, so the exit held
    // back until now must arrive, once.
    Steps(20);
    EXPECT_EQ(onHand.triggerExits, 1);
    EXPECT_EQ(onHand.log.back(), "triggerExit Gun");
}

// Builds its own world instead of using the fixture, because the ball has to exist before the
// physics subsystem does. Ten steps of gravity lower it by about 0.2 m, which happens only if the
// subsystem picked it up.
TEST(PhysicsWorldInstall, ComponentsCreatedBeforeThePhysicsJoinIt) {
    engine::core::World world({.contentDir = {}, .headless = true}, engine::core::ProjectSettings{});
    auto& ball = scenes::AddBall(world, "Ball", {0, 5, 0});
    world.AddSubsystem<PhysicsWorld>(world);
    for (int i = 0; i < 10; ++i) world.Step(0.02f);
    EXPECT_LT(ball.transform().position().y, 4.9f);
}

}  // namespace
}  // namespace engine::physics

namespace engine::physics {
namespace {

// A collider that is destroyed or deactivated inside a trigger vanishes without an exit, unlike
// the balls above, whose removal ends their contacts with the floor.
TEST_F(PhysicsTest, RemovingAColliderInsideATriggerSendsNoExit) {
    auto& zone = AddBox(world, "Zone", {0, 0, 0}, {4, 4, 4}, 0);
    zone.GetComponent<Collider>()->SetIsTrigger(true);
    auto& onZone = zone.AddComponent<Recorder>();
    physics.SetGravity({});
    auto& a = AddBall(world, "A", {0, 0, 0}, 0.2f);
    auto& b = AddBall(world, "B", {1, 0, 0}, 0.2f);
    Steps(2);
    ASSERT_EQ(onZone.triggerEnters, 2);
    world.Destroy(a);
    b.SetActive(false);
    Steps(3);
    EXPECT_EQ(onZone.triggerExits, 0);
    b.SetActive(true);
    Steps(2);
    // Two enters from the start plus one for B's return; the deactivation must have forgotten the
    // old overlap, or this would count as still inside.
    EXPECT_EQ(onZone.triggerEnters, 3) << "back inside: a new enter";
}

// The shelf's top is at 1.1, so the ball rests at 1.6 and has 250 steps to fall asleep. A sleeping
// body does not notice on its own that its support has gone, so moving the shelf must wake it.
TEST_F(PhysicsTest, StaticColliderFollowsItsTransformAndWakesWhatRestsOnIt) {
    auto& shelf = AddBox(world, "Shelf", {0, 1, 0}, {2, 0.2f, 2}, 0);
    auto& ball = AddBall(world, "Ball", {0, 1.6f, 0});
    Steps(250);
    ASSERT_TRUE(ball.GetComponent<Rigidbody>()->IsSleeping());
    shelf.transform().SetPosition({10, 1, 0});
    // Cast before any step has run, so the query has to see the moved transform at once.
    EXPECT_EQ(physics.Raycast({10, 5, 0}, {0, -1, 0})->gameObject().name, "Shelf");
    Steps(30);
    EXPECT_LT(ball.transform().position().y, 0.5f) << "nothing holds the ball any more";
}

}  // namespace
}  // namespace engine::physics
