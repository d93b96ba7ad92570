/*
 * Runs navigation agents in a small headless world and checks where they end up. Each test lays
 * floors and walls, calls Build to make the mesh from them, adds agents, gives them destinations
 * and steps the world frame by frame. Results are read from remainingDistance and, independently,
 * from the objects' positions. Together they cover walking round obstacles, agents without a mesh,
 * removal, crowds, unreachable goals, kinematic bodies and agents that stand still.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <limits>

#include "engine/core/FieldCodecs.h"
#include "engine/core/World.h"
#include "engine/nav/NavMeshAgent.h"
#include "engine/nav/Navigation.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/physics/Rigidbody.h"
#include "tests/engine/nav/NavScenes.h"

namespace engine::nav {
namespace {

using common::Vec3;
namespace sc = scenes;

// Sixty frames make one simulated second, so counts written as 60 * n below are n seconds.
constexpr float kDt = 1.0f / 60;

class NavTest : public ::testing::Test {
protected:
    NavTest()
        : world({.contentDir = {}, .headless = true}, sc::Project()),
          physics(world.AddSubsystem<physics::PhysicsWorld>(world)),
          nav(world.AddSubsystem<Navigation>(world)) {}

    void Frames(int n) {
        for (int i = 0; i < n; ++i) world.Step(kDt);
    }
    // Tests the wall's footprint in x and z and ignores height. The margin widens it on each side:
    // a 12 by 0.4 wall at the origin with margin 0.2 covers |x| < 6.2 and |z| < 0.4.
    bool InsideWall(Vec3 p, Vec3 center, Vec3 size, float margin) {
        return std::fabs(p.x - center.x) < size.x / 2 + margin && std::fabs(p.z - center.z) < size.z / 2 + margin;
    }

    // Must stay the first member: members are built in declaration order, and the two references
    // below come from subsystems added to this world.
    core::World world;
    physics::PhysicsWorld& physics;
    Navigation& nav;
};

TEST_F(NavTest, AgentWalksAroundAWallAndItsRemainingDistanceFallsBelowTheArrivalMark) {
    sc::AddFloor(world, 20, 20);
    const Vec3 wallCenter{0, 0, 0}, wallSize{12, 0, 0.4f};
    sc::AddWall(world, wallCenter, wallSize);
    nav.Build();
    ASSERT_TRUE(nav.hasMesh());
    EXPECT_GT(nav.info().polygons, 0);
    // The floor less the agent's radius at each edge.
    EXPECT_NEAR(nav.info().boundsMax.x - nav.info().boundsMin.x, 19, 0.5f);

    auto& agent = sc::AddAgent(world, "Enemy", {0, 0, -5});
    ASSERT_TRUE(agent.isOnNavMesh());
    EXPECT_EQ(agent.remainingDistance(), std::numeric_limits<float>::infinity()) << "no path yet";
    ASSERT_TRUE(agent.SetDestination({0, 0, 5}));
    Frames(1);
    // Around the wall's end: at least the two legs to a corner 6.5 m out.
    const float first = agent.remainingDistance();
    // The wall ends 6 m to the side and 5 m ahead, so each leg is at least hypot(6, 5) = 7.81 and
    // the bound is 15.12. A straight path through the wall would measure 10 and fail here.
    EXPECT_GT(first, 2 * std::hypot(6.0f, 5.0f) - 0.5f);
    EXPECT_LT(first, 20.0f);
    float last = first;
    bool fell = true, crossed = false;
    // Ends on arrival or after 12 seconds. Both flags latch, so one bad frame on the way is enough
    // to fail the checks after the loop; a rise of up to 5 cm in a frame is tolerated.
    for (int i = 0; i < 60 * 12 && agent.remainingDistance() >= 0.2f; ++i) {
        Frames(1);
        const float now = agent.remainingDistance();
        fell = fell && now <= last + 0.05f;
        last = now;
        crossed = crossed || InsideWall(agent.transform().position(), wallCenter, wallSize, 0.2f);
    }
    EXPECT_LT(agent.remainingDistance(), 0.2f);
    EXPECT_TRUE(fell) << "the distance left only shrinks on the way";
    EXPECT_FALSE(crossed) << "walked around the wall, not through it";
    EXPECT_LT(common::distance(agent.transform().position(), {0, 0, 5}), 0.3f);
}

// One way for an agent to have no mesh under it: either the floor is not walkable and no mesh
// exists, or the mesh exists but the agent starts too far beside or above it.
struct OffMeshCase {
    const char* name;
    bool floorWalkable;
    Vec3 agentAt;
};

class OffMeshTest : public NavTest, public ::testing::WithParamInterface<OffMeshCase> {};

TEST_P(OffMeshTest, AgentOffTheMeshSaysSoAndDoesNotMove) {
    sc::AddFloor(world, 10, 10, {}, GetParam().floorWalkable ? sc::kGround : 0);
    nav.Build();
    EXPECT_EQ(nav.hasMesh(), GetParam().floorWalkable);
    auto& agent = sc::AddAgent(world, "Enemy", GetParam().agentAt);
    Frames(3);
    EXPECT_FALSE(agent.isOnNavMesh());
    EXPECT_FALSE(agent.SetDestination({0, 0, 0}));
    EXPECT_EQ(agent.remainingDistance(), std::numeric_limits<float>::infinity());
    Frames(30);
    // Compared exactly, without tolerance: an agent without a mesh must leave its transform
    // untouched, not merely stay close.
    EXPECT_EQ(agent.transform().position(), GetParam().agentAt);
}

// The 10 m floor reaches 5 m from the origin, so x = 12 is well beside it. The names become part
// of the test names, where GoogleTest accepts no spaces.
INSTANTIATE_TEST_SUITE_P(Cases, OffMeshTest,
                         ::testing::Values(OffMeshCase{"NoWalkableGeometry", false, {0, 0, 0}},
                                           OffMeshCase{"BesideTheFloor", true, {12, 0, 0}},
                                           OffMeshCase{"HighAboveIt", true, {0, 6, 0}}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(NavTest, RemovingAnAgentMidWalkLeavesItsObjectAndTheOthersWalkOn) {
    sc::AddFloor(world, 20, 20);
    nav.Build();
    auto& a = sc::AddAgent(world, "A", {-5, 0, -5});
    auto& b = sc::AddAgent(world, "B", {5, 0, -5});
    auto& c = sc::AddAgent(world, "C", {0, 0, -8});
    for (auto* agent : {&a, &b, &c}) ASSERT_TRUE(agent->SetDestination(agent->transform().position() + Vec3{0, 0, 10}));
    Frames(30);
    // The object is fetched before its agent is destroyed, since the reference a must not be used
    // after that.
    core::GameObject& aObj = a.gameObject();
    const Vec3 stoppedAt = aObj.transform().position();
    EXPECT_GT(stoppedAt.z, -4.5f) << "was walking";
    // Two ways of removal while walking: the component alone, at once, with its object left
    // behind, and a whole object through Destroy. Neither may disturb B, and A's object must stay
    // exactly where it was for the next five seconds.
    world.DestroyImmediate(a);
    world.Destroy(c.gameObject());
    Frames(1);
    EXPECT_EQ(aObj.GetComponent<NavMeshAgent>(), nullptr);
    Frames(60 * 5);
    EXPECT_EQ(aObj.transform().position(), stoppedAt);
    EXPECT_LT(b.remainingDistance(), 0.2f);
    // A new agent takes a free slot and walks too.
    auto& d = sc::AddAgent(world, "D", {0, 0, 0});
    ASSERT_TRUE(d.SetDestination({0, 0, 6}));
    Frames(60 * 3);
    EXPECT_LT(d.remainingDistance(), 0.2f);
}

TEST_F(NavTest, ThirtyAgentsCrossACorridorFromBothEndsWithoutOverlapping) {
    // A corridor 12 m wide and 40 m long; fifteen agents at each end, in three rows of
    // five, swap sides: the front row (first across) takes the far row there, and the
    // rows leave room for an agent to pass between two that already stand.
    sc::AddFloor(world, 12, 40);
    nav.Build();
    std::vector<NavMeshAgent*> agents;
    std::vector<Vec3> goals;
    for (int i = 0; i < 30; ++i) {
        const float side = i < 15 ? -1.0f : 1.0f;
        const int k = i % 15;
        // Five columns 2 m apart and three rows 1.5 m apart. Agent 10 has k = 10, so it starts in
        // the front row at z = -14 and its goal is z = 17, the back row on the far side; agent 0
        // starts at -17 and goes to 14.
        const Vec3 at{-4.0f + (k % 5) * 2.0f, 0, side * (17.0f - (k / 5) * 1.5f)};
        auto& a = sc::AddAgent(world, "Agent" + std::to_string(i), at);
        a.radius = 0.4f;
        agents.push_back(&a);
        goals.push_back({at.x, 0, -side * (17.0f - (2 - k / 5) * 1.5f)});
    }
    Frames(1);
    for (int i = 0; i < 30; ++i) ASSERT_TRUE(agents[i]->SetDestination(goals[i])) << i;
    float closest = 1e9f;
    int frames = 0;
    auto allThere = [&] {
        return std::all_of(agents.begin(), agents.end(), [](NavMeshAgent* a) { return a->remainingDistance() < 0.2f; });
    };
    // Stops when all have arrived, or after 40 seconds. The closest approach is taken over all
    // pairs after each frame, so a brief overlap in the middle counts too.
    for (; frames < 60 * 40 && !allThere(); ++frames) {
        Frames(1);
        for (int i = 0; i < 30; ++i)
            for (int j = i + 1; j < 30; ++j)
                closest = std::min(closest, common::distance(agents[i]->transform().position(), agents[j]->transform().position()));
    }
    EXPECT_TRUE(allThere()) << "after " << frames << " frames";
    // The agents' own distance says they have arrived; this measures the real position against the
    // goal that was asked for.
    for (int i = 0; i < 30; ++i)
        EXPECT_LT(common::distance(agents[i]->transform().position(), goals[i]), 0.3f) << agents[i]->name();
    // Two agents of radius 0.4 overlap below 0.8; local avoidance keeps them apart with a
    // little give.
    EXPECT_GT(closest, 0.6f);
}

TEST_F(NavTest, ADestinationOffTheMeshLeadsToTheNearestReachablePoint) {
    sc::AddFloor(world, 10, 10);
    sc::AddFloor(world, 4, 4, {12, 0, 0});  // an island nobody can walk to
    nav.Build();
    auto& agent = sc::AddAgent(world, "Enemy", {-3, 0, 0});
    // Accepted although the island cannot be reached. The remaining distance then counts to the
    // substitute point, which is why it can still fall to almost nothing.
    ASSERT_TRUE(agent.SetDestination({12, 0, 0}));
    Frames(60 * 6);
    EXPECT_LT(agent.remainingDistance(), 0.2f);
    const Vec3 p = agent.transform().position();
    EXPECT_GT(p.x, 4.0f) << "at the edge nearest the island";
    // The floor ends at x = 5 and the mesh stops short of it by the agent's radius.
    EXPECT_LT(p.x, 5.0f);
}

TEST_F(NavTest, AgentOnAKinematicBodyMovesItThroughThePhysicsAndStopsWhenAsked) {
    sc::AddFloor(world, 20, 20);
    nav.Build();
    // The pivot starts 1 m up, matching the baseOffset set next; with it the agent counts as
    // standing on the mesh below.
    auto& agent = sc::AddAgent(world, "Enemy", {0, 1, -5});
    agent.baseOffset = 1;
    auto& rb = agent.gameObject().AddComponent<physics::Rigidbody>();
    rb.SetIsKinematic(true);
    Frames(1);
    ASSERT_TRUE(agent.isOnNavMesh());
    ASSERT_TRUE(agent.SetDestination({0, 0, 5}));
    Frames(60);
    EXPECT_GT(rb.position().z, -3.0f);
    EXPECT_NEAR(rb.position().y, 1, 0.06f) << "the pivot stays baseOffset above the mesh";
    EXPECT_NEAR(agent.transform().forward().z, 1, 0.05f) << "turned toward its way";
    agent.Stop();
    // A second to come to rest before the position is noted, so that slowing down is not mistaken
    // for drift in the second that follows.
    Frames(60);
    const float held = rb.position().z;
    Frames(60);
    EXPECT_NEAR(rb.position().z, held, 1e-3f);
    // No new destination is given: Resume must carry on to the one set before Stop.
    agent.Resume();
    Frames(60 * 4);
    EXPECT_LT(agent.remainingDistance(), 0.2f);
}

TEST_F(NavTest, StandingAgentsThatOverlapArePushedApartAndAWalkerStillGoesRoundThem) {
    sc::AddFloor(world, 20, 20);
    nav.Build();
    // Radius 0.4 each: 0.7 apart they overlap by a little.
    auto& a = sc::AddAgent(world, "A", {0, 0, 0});
    auto& b = sc::AddAgent(world, "B", {0.7f, 0, 0});
    // Neither agent has a destination, so any movement here comes from the overlap being resolved.
    Frames(30);
    EXPECT_GT(common::distance(a.transform().position(), b.transform().position()), 0.78f);
    // One that walks through the pair's place steers round them (its avoidance looks
    // farther than the standing ones do).
    auto& walker = sc::AddAgent(world, "Walker", {0.35f, 0, -6});
    ASSERT_TRUE(walker.SetDestination({0.35f, 0, 6}));
    float closest = 10;
    for (int i = 0; i < 60 * 5; ++i) {
        Frames(1);
        for (NavMeshAgent* s : {&a, &b})
            closest = std::min(closest, common::distance(walker.transform().position(), s->transform().position()));
    }
    EXPECT_LT(walker.remainingDistance(), 0.2f);
    EXPECT_GT(closest, 0.6f);
}

}  // namespace
}  // namespace engine::nav
