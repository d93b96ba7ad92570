// Continuous collision, per-axis locks, bodies nested under moving bodies, and mesh
// colliders built from render meshes: what bullets, enemies and ragdolls rely on.
#include <cmath>

#include "engine/physics/BoxCollider.h"
#include "engine/physics/CharacterJoint.h"
#include "engine/physics/MeshCollider.h"
#include "engine/physics/Rigidbody.h"
#include "engine/render/Mesh.h"
#include "engine/render/MeshRenderer.h"
#include "tests/engine/physics/PhysicsFixture.h"

namespace engine::physics {
namespace {

using scenes::AddBall;
using scenes::AddBox;
using scenes::AddFloor;

struct TunnelCase {
    CollisionDetectionMode mode;
    bool stopsAtWall;
};

class TunnelTest : public PhysicsTest, public ::testing::WithParamInterface<TunnelCase> {};

// A bullet-sized sphere at 200 units/s moves 4 m per 0.02 s step; the wall is 0.2 thick.
TEST_P(TunnelTest, BulletSizedSphereAgainstAThinWall) {
    physics.SetGravity({});
    AddBox(world, "Wall", {0, 0, 5}, {4, 4, 0.2f}, 0);
    auto& bullet = AddBall(world, "Bullet", {0, 0, 0}, 0.05f, 0.01f);
    auto& rec = bullet.AddComponent<Recorder>();
    auto& rb = *bullet.GetComponent<Rigidbody>();
    rb.SetCollisionDetectionMode(GetParam().mode);
    Steps(1);
    rb.SetVelocity({0, 0, 200});
    Steps(5);
    if (GetParam().stopsAtWall) {
        EXPECT_LT(bullet.transform().position().z, 4.9f) << "in front of the wall";
        EXPECT_GE(rec.enters, 1);
        ASSERT_FALSE(rec.log.empty());
        EXPECT_EQ(rec.log.front(), "enter Wall");
    } else {
        EXPECT_GT(bullet.transform().position().z, 5.1f) << "discrete steps jump the wall";
        EXPECT_EQ(rec.enters, 0);
    }
}

INSTANTIATE_TEST_SUITE_P(Modes, TunnelTest,
                         ::testing::Values(TunnelCase{CollisionDetectionMode::Discrete, false},
                                           TunnelCase{CollisionDetectionMode::Continuous, true}));

TEST_F(PhysicsTest, RotationLocksOnTwoLocalAxesLeaveAnUprightBodyTurningOnlyAboutY) {
    physics.SetGravity({});
    auto& go = AddBox(world, "Enemy", {0, 0, 0}, {0.5f, 2, 0.5f});
    go.transform().SetRotation(common::Quat::fromEuler(0, 30, 0));
    auto& rb = *go.GetComponent<Rigidbody>();
    rb.SetConstraints(RigidbodyConstraints::FreezeRotationX | RigidbodyConstraints::FreezeRotationZ);
    Steps(1);
    // An off-centre push that would tip it over and spin it.
    rb.AddForceAtPosition({3, 0, 2}, {0.2f, 1, 0.2f}, ForceMode::VelocityChange);
    Steps(20);
    EXPECT_GT(rb.angularVelocity().magnitude(), 0.1f) << "still free about Y";
    EXPECT_NEAR(rb.angularVelocity().x, 0, 1e-4f);
    EXPECT_NEAR(rb.angularVelocity().z, 0, 1e-4f);
    EXPECT_NEAR(go.transform().up().y, 1, 1e-4f) << "stays upright";
}

TEST_F(PhysicsTest, PositionLocksHoldWorldAxesAgainstGravityAndPushes) {
    auto& go = AddBall(world, "Ball", {0, 3, 0});
    auto& rb = *go.GetComponent<Rigidbody>();
    rb.SetConstraints(RigidbodyConstraints::FreezePositionY | RigidbodyConstraints::FreezePositionX);
    Steps(1);
    rb.AddForce({5, 5, 5}, ForceMode::VelocityChange);
    Steps(25);
    EXPECT_NEAR(go.transform().position().y, 3, 1e-4f);
    EXPECT_NEAR(go.transform().position().x, 0, 1e-4f);
    EXPECT_NEAR(go.transform().position().z, 2.5f, 0.05f);
}

// A held gun is a kinematic body under the carrier's dynamic one: it travels with it, is
// found where it shows, and pushes what it runs into.
TEST_F(PhysicsTest, KinematicBodyUnderADynamicOneFollowsItAndPushes) {
    physics.SetGravity({});
    auto& carrier = AddBall(world, "Carrier", {0, 0, 0}, 0.3f);
    auto& gun = AddBox(world, "Gun", {}, {0.2f, 0.2f, 0.6f});
    gun.transform().SetParent(&carrier.transform(), false);
    gun.transform().SetLocalPosition({0, 0, 1});
    gun.GetComponent<Rigidbody>()->SetIsKinematic(true);
    auto& ball = AddBall(world, "Ball", {0, 0, 4}, 0.25f);
    Steps(1);
    carrier.GetComponent<Rigidbody>()->SetVelocity({0, 0, 3});
    Steps(25);  // 1.5 m
    EXPECT_NEAR(gun.transform().position().z, carrier.transform().position().z + 1, 1e-4f);
    auto hit = physics.Raycast({0, 3, gun.transform().position().z}, {0, -1, 0});
    ASSERT_TRUE(hit.has_value());
    EXPECT_EQ(&hit->gameObject(), &gun) << "the simulated gun is where its transform is";
    Steps(40);
    EXPECT_GT(ball.GetComponent<Rigidbody>()->velocity().z, 1.0f) << "pushed on by the carried gun";
}

// A living enemy's limbs are parts of its root's kinematic body; the animation turns them
// every frame and queries must find them where they are posed.
TEST_F(PhysicsTest, AnimatedLimbsOfACompoundBodyAreFoundWhereTheyArePosed) {
    auto& root = world.CreateObject("Enemy");
    root.AddComponent<Rigidbody>().SetIsKinematic(true);
    auto& torso = world.CreateObject("Torso", &root.transform());
    torso.AddComponent<BoxCollider>().SetSize({0.5f, 1, 0.3f});
    auto& shoulder = world.CreateObject("Shoulder", &root.transform());
    shoulder.transform().SetLocalPosition({0.4f, 0.4f, 0});
    auto& arm = world.CreateObject("Arm", &shoulder.transform());
    arm.transform().SetLocalPosition({0, -0.35f, 0});
    arm.AddComponent<BoxCollider>().SetSize({0.15f, 0.7f, 0.15f});
    Steps(1);
    // Queried right after the pose and after a step: the body's bounds follow its limbs
    // (the arm swings out of the box the body had).
    for (float pitch : {-90.0f, -45.0f, 0.0f, 90.0f})
        for (bool step : {false, true}) {
            shoulder.transform().SetLocalRotation(common::Quat::fromEuler(pitch, 0, 0));
            if (step) Steps(1);
            const Vec3 hand = arm.transform().TransformPoint({0, -0.3f, 0});
            auto hit = physics.Raycast(hand + Vec3{3, 0, 0}, {-1, 0, 0});
            ASSERT_TRUE(hit.has_value()) << pitch << " " << step;
            EXPECT_EQ(&hit->gameObject(), &arm) << pitch << " " << step;
            EXPECT_EQ(hit->rigidbody, root.GetComponent<Rigidbody>());
        }
}

// A shape handed from one body's object to another's (a gun into a hand) is part of the
// new body at once, and of none once it hangs from nothing.
TEST_F(PhysicsTest, ColliderGivenAnotherParentJoinsThatParentsBody) {
    physics.SetGravity({});
    auto& left = AddBall(world, "Left", {-3, 0, 0}, 0.3f);
    auto& right = AddBall(world, "Right", {3, 0, 0}, 0.3f);
    auto& gun = world.CreateObject("Gun", &left.transform());
    gun.AddComponent<BoxCollider>().SetSize({0.2f, 0.2f, 0.2f});
    gun.transform().SetLocalPosition({0, 2, 0});
    Steps(1);
    const auto hitAt = [&](Vec3 p) { return physics.Raycast(p + Vec3{0, 0, 3}, {0, 0, -1}); };
    auto hit = hitAt(gun.transform().position());
    ASSERT_TRUE(hit.has_value());
    EXPECT_EQ(hit->rigidbody, left.GetComponent<Rigidbody>());
    gun.transform().SetParent(&right.transform(), false);
    hit = hitAt(gun.transform().position());
    ASSERT_TRUE(hit.has_value());
    EXPECT_EQ(&hit->gameObject(), &gun);
    EXPECT_EQ(hit->rigidbody, right.GetComponent<Rigidbody>());
    gun.transform().SetParent(nullptr);
    hit = hitAt(gun.transform().position());
    ASSERT_TRUE(hit.has_value());
    EXPECT_EQ(hit->rigidbody, nullptr);
    EXPECT_EQ(gun.GetComponent<BoxCollider>()->attachedRigidbody(), nullptr);
}

// What the ragdoll switch records at start and rebuilds at death: limbs nested in a
// hierarchy (arm under torso under hips), each with its own body, jointed to the table's
// parent limb, with the masses of the authored scene. One limb had no joint: it gets
// one with zero axis, anchor and swing axis.
TEST_F(PhysicsTest, RagdollBuiltAtRunTimeFromARecordKeepsItsNestedLimbsJoined) {
    AddFloor(world);
    auto& root = world.CreateObject("Enemy");
    root.transform().SetPosition({0, 2, 0});
    struct Limb {
        const char* name;
        int parent;  // index into limbs, -1: the root object
        Vec3 local;
        float mass;
        Vec3 axis, anchor, swing;
    };
    const Limb table[] = {
        {"Hips", -1, {0, 0, 0}, 3, {}, {}, {}},
        {"Torso", 0, {0, 0.5f, 0}, 4, {1, 0, 0}, {0, -0.25f, 0}, {0, 0, 1}},
        {"Head", 1, {0, 0.5f, 0}, 1, {0, 0, 0}, {0, 0, 0}, {0, 0, 0}},
        {"Arm", 1, {0.45f, 0.1f, 0}, 0.5f, {0, 1, 0}, {-0.2f, 0, 0}, {0, 0, 1}},
    };
    std::vector<GameObject*> limbs;
    for (const Limb& l : table) {
        auto& go = world.CreateObject(l.name, l.parent < 0 ? &root.transform() : &limbs[l.parent]->transform());
        go.transform().SetLocalPosition(l.local);
        go.AddComponent<SphereCollider>().SetRadius(0.2f);
        limbs.push_back(&go);
    }
    // The living enemy: one kinematic body on the root, moved about.
    auto& rootBody = root.AddComponent<Rigidbody>();
    rootBody.SetIsKinematic(true);
    Steps(2);
    rootBody.MovePosition({1, 2, 0});
    Steps(2);
    // The switch.
    world.DestroyImmediate(rootBody);
    for (size_t i = 0; i < limbs.size(); ++i) {
        auto& rb = limbs[i]->AddComponent<Rigidbody>();
        rb.SetMass(table[i].mass);
        rb.AddForce({0, 0, 150}, ForceMode::Force);
        if (i == 0) continue;
        auto& j = limbs[i]->AddComponent<CharacterJoint>();
        j.connectedBody = limbs[table[i].parent]->GetComponent<Rigidbody>();
        j.axis = table[i].axis;
        j.anchor = table[i].anchor;
        j.swingAxis = table[i].swing;
    }
    // How far the two ends of limb i's socket have come apart.
    const auto gap = [&](size_t i) {
        const auto* j = limbs[i]->GetComponent<CharacterJoint>();
        return common::distance(limbs[i]->transform().TransformPoint(j->anchor),
                                limbs[table[i].parent]->transform().TransformPoint(j->connectedAnchor));
    };
    Steps(150);
    for (size_t i = 0; i < limbs.size(); ++i) {
        auto* rb = limbs[i]->GetComponent<Rigidbody>();
        EXPECT_EQ(limbs[i]->GetComponent<Collider>()->attachedRigidbody(), rb) << table[i].name;
        EXPECT_FLOAT_EQ(rb->mass(), table[i].mass);
        EXPECT_LT(limbs[i]->transform().position().y, 1.2f) << table[i].name << " fell";
        EXPECT_TRUE(std::isfinite(limbs[i]->transform().position().x));
    }
    for (size_t i = 1; i < limbs.size(); ++i)
        EXPECT_LT(gap(i), 0.03f) << table[i].name << " stays joined";
    EXPECT_GT(limbs[0]->transform().position().z, 0.3f) << "pushed";
    // A kick once it lies still.
    limbs[1]->GetComponent<Rigidbody>()->AddForce({0, 4, 8}, ForceMode::VelocityChange);
    Steps(100);
    for (size_t i = 1; i < limbs.size(); ++i) EXPECT_LT(gap(i), 0.03f) << table[i].name;
}

TEST_F(PhysicsTest, MeshColliderTakesItsTrianglesFromARenderMesh) {
    // From the object's renderer.
    auto& block = world.CreateObject("Block");
    block.transform().SetPosition({0, 0, 0});
    block.transform().SetLocalScale({4, 1, 4});
    block.AddComponent<render::MeshRenderer>().SetSharedMesh({"cube", render::Mesh::Primitive("cube")});
    block.AddComponent<MeshCollider>();
    // From a shared mesh, convex, as part of a falling body.
    auto& rock = world.CreateObject("Rock");
    rock.transform().SetPosition({0, 3, 0});
    auto& rockMesh = rock.AddComponent<MeshCollider>();
    rockMesh.SetSharedMesh({"sphere", render::Mesh::Primitive("sphere")});
    rockMesh.SetConvex(true);
    rock.AddComponent<Rigidbody>();
    Steps(1);
    auto hit = physics.Raycast({1.5f, 5, 1.5f}, {0, -1, 0});
    ASSERT_TRUE(hit.has_value());
    EXPECT_EQ(&hit->gameObject(), &block);
    EXPECT_NEAR(hit->point.y, 0.5f, 1e-3f);
    EXPECT_EQ(rockMesh.attachedRigidbody(), rock.GetComponent<Rigidbody>());
    Steps(100);
    EXPECT_NEAR(rock.transform().position().y, 1.0f, 0.05f) << "a 1 m ball resting on the 1 m block";
}

}  // namespace
}  // namespace engine::physics
