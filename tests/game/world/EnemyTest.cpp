// The enemy on the real template: sight, the aiming pose and its shots, the body turn,
// the chase, the gun drop and the kill.
#include <cmath>

#include "engine/core/FieldCodecs.h"
#include "common/Mathf.h"
#include "common/Quat.h"
#include "common/Random.h"
#include "engine/anim/Animator.h"
#include "engine/core/FieldCodecs.h"
#include "engine/nav/NavMeshAgent.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/nav/Navigation.h"
#include "game/core/IEnemyWeapon.h"
#include "game/world/Enemy.h"
#include "game/world/NavTest.h"
#include "game/world/Object.h"
#include "game/world/RagdollController.h"
#include "tests/game/world/WorldFixture.h"

namespace game::world {

// A gun that records what the enemy asks of it.
class RecordingGun final : public engine::core::Behaviour, public game::core::IEnemyWeapon {
public:
    float attackSpeed = 0.1f;
    std::vector<double> shots;
    bool heldByEnemy = false;
    bool dropped = false;
    void PickupWeapon(bool player) override { heldByEnemy = !player; }
    void Use(common::Vec3) override { shots.push_back(world().time().time); }
    void Drop() override { dropped = true; }
    float AttackSpeed() const override { return attackSpeed; }
};

KINETIC_TYPE(RecordingGun, engine::core::Behaviour) { t.field("attackSpeed", &RecordingGun::attackSpeed); }

namespace {

using engine::physics::Rigidbody;

class EnemyTest : public WorldTest {
protected:
    EnemyTest() : nav(world.AddSubsystem<engine::nav::Navigation>(world)) {}

    // The enemy template standing on a built floor at `feet`, facing +Z, with the
    // recording gun (or unarmed).
    Enemy& Spawn(Vec3 feet = {0, 0, 0}, bool armed = true, float yaw = 0) {
        if (!floorBuilt_) {
            Floor();
            nav.Build();
            floorBuilt_ = true;
        }
        auto* root = world.Instantiate(world.LoadPrefab("Enemy"), feet + Vec3{0, 1, 0}, common::Quat::fromEuler(0, yaw, 0));
        auto* enemy = root->GetComponent<Enemy>();
        if (armed)
            enemy->startGun = Template("TestGun", {{"name", "TestGun"},
                                                   {"scale", {0.4, 0.08, 0.08}},
                                                   {"components", engine::core::Json::array({{{"type", "BoxCollider"}},
                                                                                             {{"type", "Rigidbody"}},
                                                                                             {{"type", "RecordingGun"}}})}});
        return *enemy;
    }

    // A kinematic box on layer "Player" serving the stand-in player (no contacts with
    // static scenery).
    StandInPlayer& StillPlayer(Vec3 at) {
        auto& body = world.CreateObject("Player");
        body.SetLayer(Layer("Player"));
        body.transform().SetPosition(at);
        body.AddComponent<engine::physics::BoxCollider>();
        body.AddComponent<Rigidbody>().SetIsKinematic(true);
        return body.AddComponent<StandInPlayer>();
    }

    engine::core::GameObject& Wall(Vec3 at, Vec3 size, const char* layer = "Default") {
        auto& wall = world.CreateObject("Wall");
        wall.SetLayer(Layer(layer));
        wall.transform().SetPosition(at);
        wall.transform().SetLocalScale(size);
        wall.AddComponent<engine::physics::BoxCollider>();
        return wall;
    }

    static bool Aiming(const Enemy& e) { return e.animator && e.animator->GetBool("Aiming"); }
    static bool Running(const Enemy& e) { return e.animator && e.animator->GetBool("Running"); }
    RecordingGun* Gun(const Enemy& e) const {
        return e.currentGun ? e.currentGun->GetComponent<RecordingGun>() : nullptr;
    }

    engine::nav::Navigation& nav;

private:
    bool floorBuilt_ = false;
};

// ---------------------------------------------------------------- sight

struct SightCase {
    const char* name;
    float playerX;      // the player's box centre on the enemy's sight line (+X)
    float obstacleX;    // an obstacle box of width 0.5 with its near face at obstacleX, or 0 for none
    const char* layer;  // the obstacle's layer
    bool visible;
};

class Sight : public EnemyTest, public ::testing::WithParamInterface<SightCase> {};

TEST_P(Sight, ThePlayerIsSeenWhenNothingStandsNearerOnTheRay) {
    const SightCase& c = GetParam();
    Enemy& enemy = Spawn({0, 0, 0}, false);
    // The enemy's pivot is at (0, 1, 0); the ray runs along +X exactly.
    StillPlayer({c.playerX, 1, 0});
    if (c.obstacleX != 0) Wall({c.obstacleX + 0.25f, 1, 0}, {0.5f, 3, 3}, c.layer);
    Frames(3);
    EXPECT_EQ(enemy.spottedPlayer, c.visible);
    EXPECT_EQ(enemy.takingAim, c.visible);
}

INSTANTIATE_TEST_SUITE_P(
    Rays, Sight,
    ::testing::Values(SightCase{"Open", 10, 0, "Default", true},
                      SightCase{"WallInFront", 10, 6, "Default", false},
                      SightCase{"WallFlushWithThePlayersFaceIsATie", 10, 9.5f, "Default", true},
                      SightCase{"TransparentFXDoesNotBlock", 10, 6, "TransparentFX", true},
                      SightCase{"WithinAThousand", 999, 0, "Default", true},
                      SightCase{"BeyondAThousandWithNothingElse", 1002, 0, "Default", false}),
    [](const auto& info) { return std::string(info.param.name); });

// ---------------------------------------------------------------- aiming and shots
// A coin on the line (a trigger sphere, as the levels' coins are) hides nothing; a wall
// behind it still does.
class SightPastACoin : public EnemyTest, public ::testing::WithParamInterface<bool> {};

TEST_P(SightPastACoin, OnlyTheWallHidesThePlayer) {
    const bool wall = GetParam();
    Enemy& enemy = Spawn({0, 0, 0}, false);
    StillPlayer({10, 1, 0});
    auto& coin = world.CreateObject("Coin");
    coin.transform().SetPosition({4, 1, 0});
    auto& sphere = coin.AddComponent<engine::physics::SphereCollider>();
    sphere.SetRadius(1.1f);
    sphere.SetIsTrigger(true);
    if (wall) Wall({6.25f, 1, 0}, {0.5f, 3, 3});
    Frames(3);
    EXPECT_EQ(enemy.spottedPlayer, !wall);
}

INSTANTIATE_TEST_SUITE_P(Rays, SightPastACoin, ::testing::Bool(),
                         [](const auto& info) { return info.param ? "WallBehindTheCoin" : "CoinAlone"; });


TEST_F(EnemyTest, AnArmedEnemyHoldsItsGunAndShootsAtGapsOfTwoToSixTimesItsAttackSpeed) {
    Enemy& enemy = Spawn();
    StillPlayer({0, 1, 12});
    Frames(1);
    RecordingGun* gun = Gun(enemy);
    ASSERT_NE(gun, nullptr);
    EXPECT_TRUE(gun->heldByEnemy);
    EXPECT_EQ(gun->gameObject().GetComponent<Rigidbody>(), nullptr) << "held guns have no body";
    EXPECT_EQ(gun->transform().parent(), enemy.gunPosition.get());
    EXPECT_FLOAT_EQ(enemy.attackSpeed, 0.1f);

    Frames(500);  // 10 s in view
    EXPECT_TRUE(Aiming(enemy));
    ASSERT_GE(gun->shots.size(), 10u);
    // The first shot: TakeAim 0.3–1 s after the sighting, the first Cooldown 0.3–1 s after it.
    EXPECT_GE(gun->shots[0], 0.6 - 0.05);
    EXPECT_LE(gun->shots[0], 2.0 + 0.05);
    double shortest = 1e9, longest = 0;
    for (size_t i = 1; i < gun->shots.size(); ++i) {
        const double gap = gun->shots[i] - gun->shots[i - 1];
        shortest = std::min(shortest, gap);
        longest = std::max(longest, gap);
    }
    // Frames are 0.02 s, so a gap reads up to one frame long.
    EXPECT_GE(shortest, 0.2 - 1e-6);
    EXPECT_LE(longest, 0.6 + 0.02 + 1e-6);
    EXPECT_GT(longest - shortest, 0.05) << "the gaps vary";
}

TEST_F(EnemyTest, WithinSeventyDegreesOnlyHeadAndArmsFollowThePlayer) {
    Enemy& enemy = Spawn();
    // 60 degrees to the right of the enemy's forward, at the height of its pivot.
    const float a = 60 * common::Deg2Rad;
    StandInPlayer& player = StillPlayer({12 * std::sin(a), 1, 12 * std::cos(a)});
    for (int i = 0; i < 200 && !Aiming(enemy); ++i) Frames(1);
    ASSERT_TRUE(Aiming(enemy));
    const common::Quat body = enemy.transform().rotation();
    Frames(50);
    EXPECT_TRUE(enemy.transform().rotation() == body) << "the body stays";
    const Vec3 toPlayer = common::normalize(player.transform().position() - enemy.head->position());
    EXPECT_LT(common::Angle(enemy.head->forward(), toPlayer), 10) << "the head turned";
    EXPECT_LT(common::Angle(enemy.rightArm->forward(), toPlayer), 10) << "the arm turned";

    // Beyond 70 degrees the body turns until the player is within 70 again.
    const float b = 120 * common::Deg2Rad;
    player.transform().SetPosition({12 * std::sin(b), 1, 12 * std::cos(b)});
    Frames(100);
    const float off = common::Angle(enemy.transform().forward(), player.transform().position() - enemy.transform().position());
    EXPECT_LE(off, 71);
    EXPECT_GT(off, 50) << "it stops turning at about 70";
}

TEST_F(EnemyTest, AHiddenPlayerIsChasedToWhereHeWasSeenAndTheChaseEndsThere) {
    Enemy& enemy = Spawn();
    StandInPlayer& player = StillPlayer({0, 1, 10});
    for (int i = 0; i < 200 && !Aiming(enemy); ++i) Frames(1);
    ASSERT_TRUE(Aiming(enemy));
    Wall({0, 1.5f, 4}, {6, 3, 0.5f});
    nav.Build();
    Frames(1);
    EXPECT_TRUE(Running(enemy));
    EXPECT_FALSE(Aiming(enemy));
    EXPECT_TRUE(enemy.spottedPlayer);
    EXPECT_FALSE(enemy.readyToShoot);
    player.transform().SetPosition({0, -20, 10});  // under the floor: out of sight for good
    for (int i = 0; i < 600 && Running(enemy); ++i) Frames(1);
    EXPECT_FALSE(Running(enemy));
    EXPECT_FALSE(enemy.spottedPlayer);
    EXPECT_GT(enemy.transform().position().z, 6) << "it went round the wall";
}

// ---------------------------------------------------------------- death

TEST(EnemyDropTorque, EachComponentIsMinusTenOrZeroNeverPlusTen) {
    common::Random random(7);
    bool sawMinus = false, sawZero = false;
    for (int i = 0; i < 300; ++i) {
        const common::Vec3 t = Enemy::DropTorque(random);
        for (float v : {t.x, t.y, t.z}) {
            EXPECT_TRUE(v == -10 || v == 0) << v;
            sawMinus |= v == -10;
            sawZero |= v == 0;
        }
    }
    EXPECT_TRUE(sawMinus && sawZero);
}

TEST_F(EnemyTest, AKillRagdollsTheBodyAndDropsTheGunOnce) {
    Enemy& enemy = Spawn();
    enemy.gameObject().AddComponent<NavTest>();
    Frames(2);
    RecordingGun* gun = Gun(enemy);
    ASSERT_NE(gun, nullptr);
    // Killers find the enemy from the shape they touched.
    game::core::IKillable* killable = game::core::FindKillable(*enemy.ragdoll->limbs[5].get());
    ASSERT_EQ(killable, &enemy);
    EXPECT_FALSE(killable->IsDead());
    killable->Kill({0, 0, 2000}, {0, 3, 0});
    killable->Kill({0, 0, -2000}, {0, 30, 0});
    EXPECT_TRUE(enemy.IsDead());
    engine::core::GameObject& root = enemy.gameObject();
    EXPECT_EQ(root.GetComponent<engine::nav::NavMeshAgent>(), nullptr);
    EXPECT_EQ(root.GetComponent<NavTest>(), nullptr);
    EXPECT_EQ(root.GetComponent<Rigidbody>(), nullptr);
    EXPECT_FALSE(root.GetComponentInChildren<engine::anim::Animator>()->enabled());
    for (const auto& limb : enemy.ragdoll->limbs) {
        EXPECT_EQ(limb->layer(), Layer("Object"));
        EXPECT_NE(limb->GetComponent<game::world::Object>(), nullptr);
    }
    EXPECT_TRUE(gun->dropped);
    EXPECT_FALSE(enemy.gunScript);
    EXPECT_EQ(gun->transform().parent(), nullptr);
    auto* gunBody = gun->gameObject().GetComponent<Rigidbody>();
    ASSERT_NE(gunBody, nullptr);
    EXPECT_EQ(gun->gameObject().GetComponents<Rigidbody>().size(), 1u) << "dropped once";
    // It starts inside the hand: its holder's limbs must not spend it at once.
    auto& physics = *world.Get<engine::physics::PhysicsWorld>();
    auto* gunShape = gun->gameObject().GetComponent<engine::physics::Collider>();
    ASSERT_NE(gunShape, nullptr);
    for (const auto& limb : enemy.ragdoll->limbs)
        EXPECT_TRUE(physics.GetIgnoreCollision(*gunShape, *limb->GetComponent<engine::physics::Collider>()))
            << limb->name;
    Frames(1);
    EXPECT_NEAR(gunBody->velocity().y, 3 - 9.81f * kStep, 0.3f) << "impulse 3 on a 1 kg gun";
    Frames(150);
    const float torsoY = enemy.ragdoll->limbs[5]->transform().position().y;
    EXPECT_LT(torsoY, 0.6f) << "the body collapsed to the floor";
}

}  // namespace
}  // namespace game::world
