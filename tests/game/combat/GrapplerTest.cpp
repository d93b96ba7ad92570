// The grappler: aim assist rings, the nearest point, attaching and the rope spring.
#include <gtest/gtest.h>

#include "engine/physics/PhysicsWorld.h"
#include "engine/physics/SpringJoint.h"
#include "engine/render/LineRenderer.h"
#include "game/combat/Grappler.h"
#include "tests/game/combat/CombatFixture.h"

namespace game::combat {
namespace {

using common::Vec3;

class GrapplerTest : public CombatTest {
protected:
    // The floor cannot be grappled here, so only the test's ledges count.
    Grappler& HoldGrappler(Json extra = Json::array()) {
        LoadRange(std::move(extra), "Default");
        // The cast is unchecked, so the Grappler prefab's Pickup component must really be a
        // Grappler.
        auto& g = static_cast<Grappler&>(Hold("Grappler"));
        Frames(1);
        return g;
    }
    // Looks along `forward` (world) from the camera pivot.
    void LookAlong(Vec3 forward) {
        auto* cam = player->GetPlayerCamTransform();
        cam->SetRotation(common::LookRotation(forward));
    }
    Vec3 Eye() const { return player->GetPlayerCamTransform()->position(); }
    // The joint on the player's object tells whether a rope is attached; `grappling` alone does
    // not, since it is also true after a missed attempt.
    engine::physics::SpringJoint* Rope() const {
        return player->gameObject().GetComponent<engine::physics::SpringJoint>();
    }
    static Json Ledge(Vec3 position, Vec3 size) { return game::player::Box("Ledge", position, size, {}, "Ground"); }
};

TEST_F(GrapplerTest, LookingStraightAtASurfaceShowsNoMarkerAndAttachesWhereTheRayHits) {
    auto& g = HoldGrappler(Json::array({Ledge({0, 12, 30}, {10, 2, 2})}));
    // The ledge is centred at z 30 and 2 deep, so its near face is at 29, the depth expected for
    // the grapple point below.
    LookAlong((Vec3{0, 12, 29} - Eye()).normalized());
    const Vec3 before = g.nearestPoint;
    g.OnAim();
    ASSERT_TRUE(g.aim);
    EXPECT_FALSE(g.aim->activeSelf());
    EXPECT_EQ(g.nearestPoint, before) << "not refreshed";
    g.Use({});
    EXPECT_TRUE(g.grappling);
    EXPECT_NEAR(g.grapplePoint.z, 29, 1e-3f);
    ASSERT_NE(Rope(), nullptr);
    EXPECT_EQ(Rope()->connectedAnchor, g.grapplePoint);
    EXPECT_FALSE(Rope()->autoConfigureConnectedAnchor);
    EXPECT_FLOAT_EQ(Rope()->spring, 4.5f);
    EXPECT_FLOAT_EQ(Rope()->damper, 7);
    EXPECT_FLOAT_EQ(Rope()->massScale, 4.5f);
    EXPECT_EQ(hand->GetGrapplerPoint(), g.grapplePoint);

    // Held fire does not attach again; a release cuts the rope.
    const Vec3 first = g.grapplePoint;
    // Looking straight up, away from the ledge, means a second attach could not give the same
    // point by chance.
    LookAlong({0, 1, 0});
    g.Use({});
    EXPECT_EQ(g.grapplePoint, first);
    g.StopUse();
    EXPECT_FALSE(g.grappling);
    EXPECT_EQ(g.grapplePoint, Vec3{});
    // The joint is only expected to be gone after a frame, while `grappling` and the point are
    // reset at once.
    Frames(1);
    EXPECT_EQ(Rope(), nullptr);
    EXPECT_EQ(g.lr->positionCount(), 0);
}

struct RingCase {
    const char* name;
    float tangent;  // how far off the view axis the ledge's near edge lies (tan of the angle)
    bool found;
};

class AimAssist : public GrapplerTest, public ::testing::WithParamInterface<RingCase> {};

TEST_P(AimAssist, TheRingsFindALedgeBesideTheViewUpToTheTenthRing) {
    // The view runs along +Z at eye height; a ledge lies above the line of sight at 40.
    const float distance = 40;
    auto& g = HoldGrappler();
    const float eyeY = Eye().y;
    auto& ledge = world.CreateObject("Ledge");
    ledge.SetLayer(*world.project().LayerIndex("Ground"));
    // At distance 40 the tangent becomes a height above the eye: 0.02 gives 0.8, 0.30 gives 12 and
    // 0.33 gives 13.2. The box is 2 high, so its centre goes 1 above this edge.
    const float bottom = eyeY + GetParam().tangent * distance;
    ledge.transform().SetPosition({0, bottom + 1, distance});
    ledge.transform().SetLocalScale({4, 2, 2});
    ledge.AddComponent<engine::physics::BoxCollider>();
    LookAlong({0, 0, 1});
    // The ledge was created after the scene was loaded, so a frame runs before rays are cast at
    // it.
    Frames(1);
    g.OnAim();
    EXPECT_EQ(g.aim->activeSelf(), GetParam().found);
    if (GetParam().found) {
        // The point of the ledge nearest the line of sight, at the nearest hit's depth.
        EXPECT_NEAR(g.nearestPoint.y, bottom, 1e-2f);
        EXPECT_NEAR(g.nearestPoint.x, 0, 1e-2f);
        g.Use({});
        EXPECT_EQ(g.grapplePoint, g.nearestPoint) << "attaches at the marker, not the crosshair";
    } else {
        // A search that finds nothing sets the point to zero, unlike a direct look at a surface,
        // which leaves the old value.
        EXPECT_EQ(g.nearestPoint, Vec3{});
        g.Use({});
        EXPECT_TRUE(g.grappling) << "a failed attempt holds until released";
        EXPECT_EQ(Rope(), nullptr);
    }
}

INSTANTIATE_TEST_SUITE_P(Cases, AimAssist,
                         ::testing::Values(RingCase{"FirstRing", 0.02f, true}, RingCase{"NinthRing", 0.30f, true},
                                           RingCase{"BeyondTheLastRing", 0.33f, false}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(GrapplerTest, FindNearestPointTakesTheStrictlyNearestHitInListOrder) {
    auto& g = HoldGrappler(Json::array({Ledge({0, 10, 20}, {2, 2, 2}), Ledge({6, 10, 30}, {2, 2, 2})}));
    LookAlong({0, 0, 1});
    auto* physics = world.Get<engine::physics::PhysicsWorld>();
    auto hitsTo = [&](Vec3 p) { return physics->RaycastAll(Eye(), (p - Eye()).normalized(), 70); };
    // The farther ledge's hit goes first, so taking the front of the list would give the wrong
    // answer.
    std::vector<engine::physics::RaycastHit> hits = hitsTo({6, 10, 29});
    const auto nearer = hitsTo({0, 10, 19});
    hits.insert(hits.end(), nearer.begin(), nearer.end());
    ASSERT_EQ(hits.size(), 2u);
    // The nearest hit's distance is laid off along the view axis, not along the ray that hit, and
    // the result is the collider's closest point to that spot.
    const float m = hits[1].distance;
    const Vec3 expected = hits[1].collider->ClosestPoint(Eye() + Vec3{0, 0, 1} * m);
    EXPECT_EQ(g.FindNearestPoint(hits), expected);
    EXPECT_EQ(g.FindNearestPoint({}), Vec3{});
}

struct LimitCase {
    const char* name;
    Vec3 offset;  // anchor from the player's body
};

class RopeLimits : public GrapplerTest, public ::testing::WithParamInterface<LimitCase> {};

TEST_P(RopeLimits, TheSpringBandComesFromTheDistanceOnXAndYOnly) {
    auto& g = HoldGrappler();
    const Vec3 body = player->transform().position();
    const Vec3 anchor = body + GetParam().offset;
    auto& ledge = world.CreateObject("Anchor");
    ledge.SetLayer(*world.project().LayerIndex("Ground"));
    // The box is one unit deep, so moving its centre back by 0.5 puts its near face on the anchor.
    ledge.transform().SetPosition(anchor + Vec3{0, 0, 0.5f});
    ledge.AddComponent<engine::physics::BoxCollider>();
    Frames(1);
    LookAlong((anchor - Eye()).normalized());
    g.Use({});
    ASSERT_NE(Rope(), nullptr);
    // Measured to the point actually grappled, so a small difference from the intended anchor does
    // not affect the limits.
    const Vec3 d = g.grapplePoint - player->transform().position();
    const float h = std::sqrt(d.x * d.x + d.y * d.y);
    EXPECT_NEAR(Rope()->maxDistance, 0.8f * h, 1e-3f);
    EXPECT_NEAR(Rope()->minDistance, 0.25f * h, 1e-3f);
}

// With the hit on the anchor, Overhead has h = 15, giving a band of 3.75 to 12; using the full
// length of about 18 would put the maximum near 14.4. FarAlongZ has h = 0.75 and a maximum of only
// 0.6, although the anchor is 40 away.
INSTANTIATE_TEST_SUITE_P(Cases, RopeLimits,
                         ::testing::Values(LimitCase{"Overhead", {0, 15, 10}}, LimitCase{"FarAlongZ", {0, 0.75f, 40}},
                                           LimitCase{"Sideways", {12, 6, 3}}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(GrapplerTest, TheRopeStartsAsASaggingWaveAndEndsStraight) {
    auto& g = HoldGrappler(Json::array({Ledge({0, 20, 20}, {10, 2, 2})}));
    LookAlong((Vec3{0, 19, 19} - Eye()).normalized());
    g.Use({});
    Frames(1);
    ASSERT_EQ(g.lr->positionCount(), g.positions);
    EXPECT_EQ(g.lr->GetPosition(0), g.tip->position());
    // Early on the middle hangs below the straight line.
    const Vec3 start = g.lr->GetPosition(0), end = g.lr->GetPosition(g.positions - 1);
    const Vec3 mid = g.lr->GetPosition(g.positions / 2);
    // The 0.1 margin separates a real sag from rounding error around the straight line's midpoint.
    EXPECT_LT(mid.y, (start.y + end.y) / 2 - 0.1f);
    Frames(60);
    // The multiplier scales the wave, so a value near zero means that the rope has straightened.
    EXPECT_NEAR(g.offsetMultiplier, 0, 1e-3f);
    EXPECT_NEAR((g.lr->GetPosition(g.positions - 1) - g.grapplePoint).magnitude(), 0, 0.5f);
}

}  // namespace
}  // namespace game::combat
