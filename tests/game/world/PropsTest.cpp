// Doors, glass and lethal props.
#include "engine/fx/CameraShaker.h"
#include "engine/core/FieldCodecs.h"
#include "game/world/Break.h"
#include "game/world/Glass.h"
#include "game/world/Object.h"
#include "game/world/RagdollController.h"
#include "tests/game/world/WorldFixture.h"

namespace game::world {
namespace {

using engine::physics::Rigidbody;

// ---------------------------------------------------------------- doors

struct DoorCase {
    // Used as the test's suffix, so it must be unique in the suite and hold only letters, digits
    // and underscores, or gtest rejects it.
    const char* name;
    float speed;
    const char* layer;
    bool crouching;
    bool breaks;
    float pieceSpeed;  // along the hitter's direction
};

// The door is 0.2 thick and centred at z = 3, so something flying from the origin along +Z meets
// its front face at z = 2.9. Twenty steps of 0.02 s carry even the slowest hitter, at 18, a
// distance of 7.2, so a door that still stands was hit and held.
class DoorTest : public WorldTest, public ::testing::WithParamInterface<DoorCase> {
protected:
    void SetUp() override {
        // The sound becomes an empty object of this name, so counting those objects tells how
        // often the effect was spawned.
        MarkEffect(game::core::Effect::destructionAudio, "DestructionSound");
        auto& door = world.CreateObject("Door");
        door.transform().SetPosition({0, 0, 3});
        door.transform().SetLocalScale({2, 3, 0.2f});
        door.AddComponent<engine::physics::BoxCollider>();
        // Gravity is off and the pieces leave a gap between them, from x = -0.25 to 0.25, so
        // neither a fall nor a push from each other disturbs the speed that is measured.
        const auto piece = [](float x) -> engine::core::Json {
            return {{"name", "Piece"},
                    {"position", {x, 0, 0}},
                    {"scale", {0.5, 0.5, 0.1}},
                    {"components", engine::core::Json::array({{{"type", "BoxCollider"}},
                                                              {{"type", "Rigidbody"}, {"useGravity", false}}})}};
        };
        door.AddComponent<Break>().replace =
            Template("BrokenDoor", {{"name", "BrokenDoor"}, {"children", engine::core::Json::array({piece(-0.5f), piece(0.5f)})}});
        broken = &door;
    }
    engine::core::GameObject* broken = nullptr;
};

TEST_P(DoorTest, BreaksAboveEighteenAndThrowsItsPiecesOnAtOneAndAHalfTimesUpToThirty) {
    const DoorCase& c = GetParam();
    StandInPlayer* player = nullptr;
    // Compared as a std::string, because == on two const char* would compare addresses.
    if (std::string(c.layer) == "Player") {
        player = &Player({0, 0, 0}, {0, 0, c.speed});
        player->crouching = c.crouching;
    } else {
        Ball("Thrown", {0, 0, 0}, {0, 0, c.speed}, c.layer);
    }
    // Up to the frame the door goes, so the pieces still fly as they were thrown.
    for (int i = 0; i < 20 && Count("Door") == 1; ++i) Frames(1);
    EXPECT_EQ(Count("Door"), c.breaks ? 0 : 1);
    EXPECT_EQ(Count("BrokenDoor"), c.breaks ? 1 : 0);
    EXPECT_EQ(Count("DestructionSound"), c.breaks ? 1 : 0);
    if (player) {
        EXPECT_EQ(player->slowmos.size(), c.breaks ? 1u : 0u);
    }
    if (!c.breaks) return;
    if (player) {
        EXPECT_FLOAT_EQ(player->slowmos[0].length, 0.8f);
    }
    for (const auto& o : world.objects())
        if (o->name == "Piece") {
            EXPECT_NEAR(o->GetComponent<Rigidbody>()->velocity().z, c.pieceSpeed, 1e-3);
        }
}

// Pieces take 1.5 times the hitter's speed: 18.5 gives 27.75 and 19 gives 28.5, while 40 would
// give 60 and is held at 30. Exactly 18 must not break the door. The two player rows share speed
// and layer, so only crouching separates them.
INSTANTIATE_TEST_SUITE_P(
    Hits, DoorTest,
    ::testing::Values(DoorCase{"AtEighteen", 18, "Default", false, false, 0},
                      DoorCase{"AtEighteenAndAHalf", 18.5f, "Default", false, true, 27.75f},
                      DoorCase{"AtNineteen", 19, "Default", false, true, 28.5f},
                      DoorCase{"AtForty", 40, "Default", false, true, 30},
                      DoorCase{"GroundNeverBreaksIt", 40, "Ground", false, false, 0},
                      DoorCase{"PlayerStanding", 40, "Player", false, false, 0},
                      DoorCase{"PlayerCrouching", 40, "Player", true, true, 30}),
    [](const auto& info) { return std::string(info.param.name); });

// ---------------------------------------------------------------- glass

struct GlassCase {
    const char* name;
    const char* layer;
    bool shatters;
    bool slowmo;
};

class GlassTest : public WorldTest, public ::testing::WithParamInterface<GlassCase> {};

TEST_P(GlassTest, ShattersForAnythingButTheGroundAndSlowsTimeOnlyForThePlayer) {
    const GlassCase& c = GetParam();
    MarkEffect(game::core::Effect::destructionAudio, "Unused");
    auto& camera = world.CreateObject("Camera");
    auto& shaker = camera.AddComponent<engine::fx::CameraShaker>();
    auto& pane = world.CreateObject("Pane");
    pane.transform().SetPosition({0, 0, 3});
    pane.transform().SetLocalScale({2, 3, 0.1f});
    auto& volume = pane.AddComponent<engine::physics::BoxCollider>();
    // As a trigger the pane stops nobody, so the hitter passes on through it; 30 steps at 10 cover
    // 6 units, twice the way to the pane.
    volume.SetIsTrigger(true);
    // The shards start as a hidden child of the scaled pane. The checks below want them shown,
    // detached and at scale one, since left as a child they would keep the pane's 2 by 3 by 0.1
    // stretch.
    auto& shards = world.CreateObject("Shards", &pane.transform());
    shards.SetActive(false);
    auto& glass = pane.AddComponent<Glass>();
    glass.glass = &shards;
    glass.glassSfx = Template("ShatterSound", {{"name", "ShatterSound"}});
    StandInPlayer* player = nullptr;
    if (std::string(c.layer) == "Player") player = &Player({0, 0, 0}, {0, 0, 10});
    else Ball("Thrown", {0, 0, 0}, {0, 0, 10}, c.layer);
    Frames(30);
    EXPECT_EQ(Count("Pane"), c.shatters ? 0 : 1);
    EXPECT_EQ(Count("ShatterSound"), c.shatters ? 1 : 0);
    EXPECT_EQ(shards.activeSelf(), c.shatters);
    EXPECT_EQ(shaker.shakeCount() > 0, c.shatters);
    if (player) {
        EXPECT_EQ(player->slowmos.size(), c.slowmo ? 1u : 0u);
    }
    if (!c.shatters) return;
    EXPECT_EQ(shards.transform().parent(), nullptr);
    EXPECT_EQ(shards.transform().localScale(), Vec3::one());
    if (c.slowmo) {
        EXPECT_FLOAT_EQ(player->slowmos[0].timescale, 0.2f);
    }
}

INSTANTIATE_TEST_SUITE_P(Passers, GlassTest,
                         ::testing::Values(GlassCase{"ThrownProp", "Object", true, false},
                                           GlassCase{"Player", "Player", true, true},
                                           GlassCase{"Ground", "Ground", false, false}),
                         [](const auto& info) { return std::string(info.param.name); });

// ---------------------------------------------------------------- props

class PropTest : public WorldTest {
protected:
    engine::core::GameObject& Prop(Vec3 at, Vec3 velocity) {
        auto& prop = Ball("Prop", at, velocity, "Object");
        prop.AddComponent<Object>();
        return prop;
    }
    bool Dead(const RagdollBody& enemy) const { return enemy.root->GetComponent<RagdollController>()->IsRagdoll(); }
};

struct PropCase {
    float speed;
    bool kills;
};

class PropSpeed : public PropTest, public ::testing::WithParamInterface<PropCase> {};

TEST_P(PropSpeed, KillsAboveThirtyTwo) {
    MarkEffect(game::core::Effect::enemyHitAudio, "EnemyHit");
    RagdollBody enemy = BuildRagdoll(world, "Enemy", {0, 0, 3});
    // Two steps let the controller record and strip the limb bodies before anything hits, as
    // RagdollTest does in its SetUp.
    Frames(2);
    // The torso's front is at z = 2.875 and ten steps at 32 cover 6.4, so the slower prop arrives
    // too, and speed alone decides whether it kills.
    Prop({0, 1.4f, 0}, {0, 0, GetParam().speed});  // at the torso
    Frames(10);
    EXPECT_EQ(Dead(enemy), GetParam().kills);
    EXPECT_EQ(Count("EnemyHit"), GetParam().kills ? 1 : 0);
}

// 32 itself must not kill, which pins the limit as exclusive.
INSTANTIATE_TEST_SUITE_P(Speeds, PropSpeed, ::testing::Values(PropCase{32, false}, PropCase{33, true}));

TEST_F(PropTest, KillsOnlyOnceInItsLife) {
    RagdollBody first = BuildRagdoll(world, "Enemy", {0, 0, 3});
    RagdollBody second = BuildRagdoll(world, "Enemy", {10, 0, 3});
    Frames(2);
    auto& prop = Prop({0, 1.4f, 0}, {0, 0, 40});
    Frames(10);
    // A kill must have happened first, or the spent prop below would prove nothing.
    ASSERT_TRUE(Dead(first));
    EXPECT_FALSE(prop.GetComponent<Object>()->hitReady);
    prop.transform().SetPosition({10, 1.4f, 0});
    // The first impact changed the velocity, so it is set again to 40, above the killing speed;
    // only the cleared hitReady can then spare the second enemy.
    prop.GetComponent<Rigidbody>()->SetVelocity({0, 0, 40});
    Frames(10);
    EXPECT_FALSE(Dead(second));
}

TEST_F(PropTest, AFlyingLimbOfADeadEnemyKillsTheNextOne) {
    RagdollBody first = BuildRagdoll(world, "Enemy", {0, 0, 0});
    RagdollBody second = BuildRagdoll(world, "Enemy", {0, 0, 2});
    Frames(2);
    // No prop is thrown here, so only limbs can kill. The force gives each limb F·dt/m before
    // joints and contacts act: 5000 · 0.02 / 1.5 is about 67 for the torso and 50 for the head,
    // both well above 32.
    first.root->GetComponent<RagdollController>()->MakeRagdoll({0, 0, 5000});
    Frames(15);
    EXPECT_TRUE(Dead(second));
}

}  // namespace
}  // namespace game::world
