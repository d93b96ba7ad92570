/*
 * Checks ray, sphere and closest-point queries against shapes whose answers can be worked out by
 * hand. Most tests place static colliders and query straight away without stepping, so the results
 * depend on geometry, layers and trigger flags rather than on simulation. QueryWorld supplies a
 * row of three boxes along x that several tests share and modify. Expected distances come from
 * face positions, such as a box centre minus half its size.
 */
#include <algorithm>

#include "engine/physics/CapsuleCollider.h"
#include "engine/physics/MeshCollider.h"
#include "engine/physics/Rigidbody.h"
#include "tests/engine/physics/PhysicsFixture.h"

namespace engine::physics {
namespace {

using engine::core::LayerMask;
using scenes::AddBall;
using scenes::AddBox;

// Keeps the order and any duplicates of the hits, so a collider reported twice shows up in a
// comparison.
std::vector<std::string> Names(const std::vector<RaycastHit>& hits) {
    std::vector<std::string> out;
    for (auto& h : hits) out.push_back(h.gameObject().name);
    return out;
}

struct QueryWorld : PhysicsTest {
    QueryWorld() {
        // Mass 0 adds no Rigidbody. The unit boxes have their near faces at x = 1.5, 4.5 and 7.5,
        // and the names come out as Box2, Box5 and Box8.
        for (float x : {2.0f, 5.0f, 8.0f}) AddBox(world, "Box" + std::to_string(int(x)), {x, 0, 0}, Vec3::one(), 0);
    }
};

TEST_F(QueryWorld, RayThroughThreeBoxesHitsEachOnce) {
    auto hits = physics.RaycastAll({0, 0, 0}, {1, 0, 0});
    ASSERT_EQ(hits.size(), 3u);
    auto names = Names(hits);
    // Sorted so that the test does not depend on the order RaycastAll returns.
    std::sort(names.begin(), names.end());
    EXPECT_EQ(names, (std::vector<std::string>{"Box2", "Box5", "Box8"}));
    for (auto& h : hits) {
        const float front = h.transform().position().x - 0.5f;
        EXPECT_NEAR(h.distance, front, 1e-3f) << h.gameObject().name;
        EXPECT_NEAR(h.point.x, front, 1e-3f);
        EXPECT_NEAR(h.normal.x, -1, 1e-3f);
        EXPECT_EQ(h.rigidbody, nullptr);
    }
    auto nearest = physics.Raycast({0, 0, 0}, {1, 0, 0});
    ASSERT_TRUE(nearest);
    EXPECT_EQ(nearest->gameObject().name, "Box2");
    // The first face is 1.5 away, beyond the limit of 1.
    EXPECT_FALSE(physics.Raycast({0, 0, 0}, {1, 0, 0}, 1.0f)) << "too short";
    EXPECT_FALSE(physics.Raycast({0, 0, 0}, {-1, 0, 0}));
}

TEST_F(QueryWorld, RaysFilterByLayerAndTriggersAndIgnoreShapesAroundTheirOrigin) {
    world.Find("Box5")->SetLayer(3);
    world.Find("Box2")->GetComponent<Collider>()->SetIsTrigger(true);
    EXPECT_EQ(Names(physics.RaycastAll({0, 0, 0}, {1, 0, 0}, PhysicsWorld::kInfinity, LayerMask::Of(3))),
              std::vector<std::string>{"Box5"});
    // Box2 is now a trigger and is skipped, so the nearest solid box is the next one.
    auto solid = physics.Raycast({0, 0, 0}, {1, 0, 0}, PhysicsWorld::kInfinity, LayerMask::All(),
                                 QueryTriggerInteraction::Ignore);
    ASSERT_TRUE(solid);
    EXPECT_EQ(solid->gameObject().name, "Box5");
    EXPECT_EQ(physics.Raycast({0, 0, 0}, {1, 0, 0})->gameObject().name, "Box2") << "triggers are hit by default";
    // The origin is the centre of Box8 and the ray leads away from the other two, so ignoring the
    // surrounding shape leaves nothing.
    EXPECT_EQ(physics.RaycastAll({8, 0, 0}, {1, 0, 0}).size(), 0u) << "starts inside Box8";
}

TEST_F(PhysicsTest, RayHitsOnlyTheFrontOfAMeshAndOncePerCollider) {
    auto& go = world.CreateObject("Ramp");
    // Two triangles of a floor quad at y = 0, front faces up (clockwise seen from above).
    go.AddComponent<MeshCollider>().SetMesh({{-1, 0, -1}, {-1, 0, 1}, {1, 0, 1}, {1, 0, -1}}, {0, 1, 2, 0, 2, 3});
    // x = 0.2 and z = 0.1 lie off the diagonal x = z that the triangles share, so the ray crosses
    // the inside of one triangle.
    auto down = physics.RaycastAll({0.2f, 5, 0.1f}, {0, -1, 0});
    ASSERT_EQ(down.size(), 1u);
    EXPECT_NEAR(down[0].distance, 5, 1e-3f);
    EXPECT_NEAR(down[0].normal.y, 1, 1e-3f);
    EXPECT_TRUE(physics.RaycastAll({0.2f, -5, 0.1f}, {0, 1, 0}).empty()) << "back face";
    // A ball dropped on the mesh rests on it.
    auto& ball = AddBall(world, "Ball", {0, 2, 0}, 0.25f);
    // The fall of 1.75 m takes about 0.6 s; 80 steps are 1.6 s, which leaves time to settle. The
    // ball comes down on the shared diagonal, so the seam has to carry it too.
    Steps(80);
    EXPECT_NEAR(ball.transform().position().y, 0.25f, 0.03f);
}

TEST_F(PhysicsTest, CompoundChildrenAreSeparateHitsWithTheirBody) {
    auto& root = world.CreateObject("Root");
    root.AddComponent<Rigidbody>().SetIsKinematic(true);
    for (float x : {2.0f, 4.0f}) {
        auto& child = world.CreateObject("Child" + std::to_string(int(x)), &root.transform());
        child.transform().SetLocalPosition({x, 0, 0});
        // With no Rigidbody of its own, the child's collider belongs to the body on the root, yet
        // hits still name the child.
        child.AddComponent<BoxCollider>();
    }
    world.Find("Child4")->SetLayer(5);
    auto hits = physics.RaycastAll({0, 0, 0}, {1, 0, 0});
    ASSERT_EQ(hits.size(), 2u);
    for (auto& h : hits) EXPECT_EQ(h.rigidbody, root.GetComponent<Rigidbody>());
    // The mask is matched against the child's own layer; the root was left on its default one.
    auto masked = physics.RaycastAll({0, 0, 0}, {1, 0, 0}, PhysicsWorld::kInfinity, LayerMask::Of(5));
    ASSERT_EQ(masked.size(), 1u);
    EXPECT_EQ(masked[0].gameObject().name, "Child4");
}

TEST_F(QueryWorld, OverlapSphereFindsTouchedCollidersOnce) {
    // Box2 ends at x = 2.5 and Box5 begins at 4.5, each 1.0 from the centre. Radius 1.1 therefore
    // touches both, and 0.9 below touches neither.
    auto found = physics.OverlapSphere({3.5f, 0, 0}, 1.1f);
    std::vector<std::string> names;
    for (Collider* c : found) names.push_back(c->gameObject().name);
    std::sort(names.begin(), names.end());
    EXPECT_EQ(names, (std::vector<std::string>{"Box2", "Box5"}));
    EXPECT_TRUE(physics.OverlapSphere({3.5f, 0, 0}, 0.9f).empty());
    EXPECT_TRUE(physics.OverlapSphere({3.5f, 0, 0}, 1.1f, LayerMask::Of(7)).empty());
    // Overlaps treat a box as solid, unlike rays, which skip a shape they start in.
    EXPECT_EQ(physics.OverlapSphere({8, 0, 0}, 0.1f).size(), 1u) << "inside counts";
}

TEST_F(PhysicsTest, SphereCastFindsTheFirstColliderInTheSweep) {
    // The box spans y = 0.3 to 1.3, so the ray at y = 0 passes under it while a sphere of radius
    // 0.5 catches its lower edge.
    AddBox(world, "Near", {5, 0.8f, 0}, Vec3::one(), 0);  // the ray misses it, the sphere does not
    AddBox(world, "Far", {9, 0, 0}, Vec3::one(), 0);
    auto ray = physics.Raycast({0, 0, 0}, {1, 0, 0});
    ASSERT_TRUE(ray);
    EXPECT_EQ(ray->gameObject().name, "Far");
    auto sweep = physics.SphereCast({0, 0, 0}, 0.5f, {1, 0, 0});
    ASSERT_TRUE(sweep);
    EXPECT_EQ(sweep->gameObject().name, "Near");
    // The distance is how far the centre travels. The sphere meets the edge at y = 0.3 when it is
    // sqrt(0.25 - 0.09) = 0.4 short of the face, so about 4.1.
    EXPECT_LT(sweep->distance, 4.5f);
}

TEST_F(PhysicsTest, ClosestPointLiesOnTheShapeOrIsThePointItself) {
    auto& box = AddBox(world, "Box", {0, 0, 0}, {2, 2, 2}, 0);
    auto& c = *box.GetComponent<Collider>();
    // Each axis is clamped to the box separately: x goes from 3 to 1, while y = 0.5 is already
    // within range.
    EXPECT_EQ(c.ClosestPoint({3, 0.5f, 0}), Vec3(1, 0.5f, 0));
    EXPECT_EQ(c.ClosestPoint({0.2f, 0.3f, 0}), Vec3(0.2f, 0.3f, 0)) << "inside";
    auto& capsule = world.CreateObject("Capsule");
    capsule.transform().SetPosition({10, 0, 0});
    auto& cap = capsule.AddComponent<CapsuleCollider>();  // radius 0.5, height 2 along y
    const Vec3 p = physics.ClosestPoint(cap, {10, 5, 0});
    // The height of 2 includes the caps, so the top is 1 above the centre.
    EXPECT_NEAR(p.y, 1.0f, 1e-3f);
    c.SetEnabled(false);
    // A disabled collider hands back the query point, just as an enclosing one does, so the result
    // alone cannot tell the two apart.
    EXPECT_EQ(c.ClosestPoint({3, 0, 0}), Vec3(3, 0, 0)) << "disabled";
}

TEST_F(PhysicsTest, RaysMeetACapsuleOnItsSideAndCapsAndNotFromInside) {
    // Radius 0.5, height 3 along x (its caps' centres at x = +-1), turned 90 degrees about z
    // so that it stands along y, at (10, 0, 0).
    auto& go = world.CreateObject("Capsule");
    go.transform().SetPositionAndRotation({10, 0, 0}, common::Quat::fromEuler({0, 0, 90}));
    auto& cap = go.AddComponent<CapsuleCollider>();
    cap.SetHeight(3);
    cap.SetDirection(0);
    struct Case {
        Vec3 from, dir;
        float distance;  // < 0: no hit
        Vec3 normal;
    };
    // Third row: the ray runs 0.3 off the axis, and the lower cap's centre is at y = -1. It meets
    // the cap at -1 - sqrt(0.25 - 0.09) = -1.4, which is 3.6 from y = -5, and the normal is (0.3,
    // -0.4) / 0.5 = (0.6, -0.8). The fourth row is the same sum turned on its side: 10 - 0.4 =
    // 9.6.
    const Case cases[] = {
        {{0, 0.4f, 0}, {1, 0, 0}, 9.5f, {-1, 0, 0}},                  // the side
        {{10, 5, 0}, {0, -1, 0}, 3.5f, {0, 1, 0}},                    // the top of the upper cap
        {{10.3f, -5, 0}, {0, 1, 0}, 3.6f, {0.6f, -0.8f, 0}},          // the lower cap, off its axis
        {{0, 1.3f, 0}, {1, 0, 0}, 9.6f, {-0.8f, 0.6f, 0}},            // level with the upper cap
        {{0, 1.7f, 0}, {1, 0, 0}, -1, {}},                            // above it
        {{10, 0.5f, 0}, {1, 0, 0}, -1, {}},                           // starts inside
        {{0, 0, 0.6f}, {1, 0, 0}, -1, {}},                            // passes beside it
    };
    for (const Case& k : cases) {
        const auto hit = physics.Raycast(k.from, k.dir, 100);
        // Names the row's origin in a failure, since the rows share the same checks.
        SCOPED_TRACE(testing::Message() << "from " << k.from.x << "," << k.from.y << "," << k.from.z);
        if (k.distance < 0) {
            EXPECT_FALSE(hit && hit->collider == &cap);
            continue;
        }
        ASSERT_TRUE(hit);
        EXPECT_EQ(hit->collider, &cap);
        EXPECT_NEAR(hit->distance, k.distance, 1e-4f);
        EXPECT_NEAR(hit->normal.x, k.normal.x, 1e-4f);
        EXPECT_NEAR(hit->normal.y, k.normal.y, 1e-4f);
        EXPECT_NEAR(hit->normal.z, k.normal.z, 1e-4f);
    }
}

TEST_F(PhysicsTest, BoundsFollowTheObjectAndItsScale) {
    auto& go = world.CreateObject("Box");
    auto& box = go.AddComponent<BoxCollider>();
    box.SetSize({1, 2, 3});
    box.SetCenter({0, 1, 0});
    go.transform().SetPosition({5, 0, 0});
    go.transform().SetLocalScale({2, 1, 1});
    // No step has run since the object was moved and scaled, so the bounds must follow the
    // transform by themselves. Only x is scaled: the size (1, 2, 3) becomes (2, 2, 3), and the
    // centre is (5, 0, 0) plus the local offset (0, 1, 0).
    const Bounds b = box.bounds();
    EXPECT_EQ(b.center, Vec3(5, 1, 0));
    EXPECT_EQ(b.size, Vec3(2, 2, 3));
    EXPECT_TRUE(physics.Raycast({5, 5, 0}, {0, -1, 0}));
    // The top face is the centre's y of 1 plus half the height of 2.
    EXPECT_NEAR(physics.Raycast({5, 5, 0}, {0, -1, 0})->point.y, 2, 1e-3f);
}

}  // namespace
}  // namespace engine::physics
