// Explosions and barrels: the push by distance, the shake, torso-only kills, whose blast
// a barrel makes, and chains of barrels.
#include <set>

#include "engine/physics/SphereCollider.h"
#include "engine/core/FieldCodecs.h"
#include "game/world/Barrel.h"
#include "game/world/Explosion.h"
#include "game/world/RagdollController.h"
#include "tests/game/world/WorldFixture.h"

namespace game::world {
namespace {

using engine::physics::Rigidbody;

TEST(ExplosionRules, PushIs90WithinFiveUnitsAndFallsOffBeyond) {
    EXPECT_FLOAT_EQ(Explosion::PushImpulse(0), 90);
    EXPECT_FLOAT_EQ(Explosion::PushImpulse(2), 90);
    EXPECT_FLOAT_EQ(Explosion::PushImpulse(5), 90);
    EXPECT_FLOAT_EQ(Explosion::PushImpulse(9), 50);
}

TEST(ExplosionRules, ShakeFollowsDistanceIsBoundedAtTheCentreAndOffWithTheSetting) {
    EXPECT_FLOAT_EQ(Explosion::ShakeMagnitude(10, 1), 20);
    EXPECT_FLOAT_EQ(Explosion::ShakeMagnitude(100, 1), 2);
    EXPECT_FLOAT_EQ(Explosion::ShakeMagnitude(100.5f, 1), 0) << "beyond 100 units";
    EXPECT_FLOAT_EQ(Explosion::ShakeMagnitude(1, 1), 200);
    EXPECT_FLOAT_EQ(Explosion::ShakeMagnitude(0.25f, 1), 200) << "below 1 counts as 1";
    EXPECT_FLOAT_EQ(Explosion::ShakeMagnitude(0, 1), 200) << "no division by zero at the centre";
    EXPECT_FLOAT_EQ(Explosion::ShakeMagnitude(0, 0), 0) << "shake off";
}

class BlastTest : public WorldTest {
protected:
    // Spawns the blast template at `at` and runs the step that reports what is in it.
    engine::core::GameObject* Blast(Vec3 at, float radius) {
        UseBlast(radius);
        auto* blast = game::core::SpawnEffect(world, game::core::Effect::explosion, at);
        return blast;
    }
};

TEST_F(BlastTest, BodiesAreThrownByDistanceAndThePlayerIsTold) {
    auto& near = Ball("Near", {2, 0, 0}, {});
    auto& edge = Ball("Edge", {0, 0, 5}, {});
    auto& far = Ball("Far", {-9, 0, 0}, {});
    auto& player = Player({0, 0, -3});
    auto& scenery = world.CreateObject("Scenery");  // no body: left alone
    scenery.transform().SetPosition({0, 3, 0});
    scenery.AddComponent<engine::physics::SphereCollider>();
    Frames(1);
    Blast({0, 0, 0}, 10);
    Frames(3);
    // Impulse / mass 1 = speed, straight out from the centre.
    EXPECT_NEAR(near.GetComponent<Rigidbody>()->velocity().x, 90, 1e-3);
    EXPECT_NEAR(edge.GetComponent<Rigidbody>()->velocity().z, 90, 1e-3);
    EXPECT_NEAR(far.GetComponent<Rigidbody>()->velocity().x, -50, 1e-3);
    EXPECT_NEAR(player.GetRb()->velocity().z, -450 / 5.0f, 1e-3);
    EXPECT_EQ(player.explodes, 1);
    EXPECT_GT(near.GetComponent<Rigidbody>()->angularVelocity().magnitude(), 0) << "spun";
}

TEST_F(BlastTest, AnEnemyWithManyShapesInTheBlastDiesOnceThroughItsTorso) {
    Floor();
    RagdollBody enemy = BuildRagdoll(world, "Enemy", {3, 0, 0});
    enemy.limbs[10]->tag = "Enemy";  // a second tagged shape that is not the torso
    int kills = 0;
    auto sub = game::core::GameFloor::Of(world).enemyKilled.Listen([&](engine::core::GameObject&) { ++kills; });
    Frames(2);
    Blast({0, 1, 0}, 6);
    Frames(3);
    EXPECT_TRUE(enemy.root->GetComponent<RagdollController>()->IsRagdoll());
    EXPECT_EQ(kills, 1);
    EXPECT_GT(enemy.limbs[5]->GetComponent<Rigidbody>()->velocity().x, 0) << "thrown away from the centre";
}

TEST_F(BlastTest, AHeadWithoutTheTorsoInTheBlastKillsNobody) {
    RagdollBody enemy = BuildRagdoll(world, "Enemy", {0, 0, 0});
    enemy.limbs[10]->tag = "Enemy";
    Frames(2);
    Blast({0, 2.3f, 0}, 0.3f);  // touches the head only
    Frames(3);
    EXPECT_FALSE(enemy.root->GetComponent<RagdollController>()->IsRagdoll());
}

// How a barrel is set off, and whether the enemy its blast kills slows time.
struct BarrelCase {
    const char* name;
    bool touchesBarrel;  // the bullet flies into the barrel's body, else only through its volume
    bool playersBullet;
    bool slowmo;
    float delay;  // seconds from the bullet reaching the barrel to the blast
};

class BarrelTest : public WorldTest, public ::testing::WithParamInterface<BarrelCase> {
protected:
    Barrel& MakeBarrel(Vec3 at) {
        auto& barrel = world.CreateObject("Barrel");
        barrel.transform().SetPosition(at);
        barrel.AddComponent<engine::physics::BoxCollider>();
        auto& volume = barrel.AddComponent<engine::physics::SphereCollider>();
        volume.SetRadius(1.5f);
        volume.SetIsTrigger(true);
        auto& rb = barrel.AddComponent<Rigidbody>();
        rb.useGravity = false;
        rb.SetMass(50);  // heavy: a neighbour's blast nudges it, it does not fling it
        return barrel.AddComponent<Barrel>();
    }

    int Blasts() const { return static_cast<int>(world.FindObjectsOfType<Explosion>().size()); }
};

TEST_P(BarrelTest, GoesOffAsItsCauseSays) {
    const BarrelCase& c = GetParam();
    UseBlast(4);
    StandInPlayer& player = Player({0, 0, -40});
    MakeBarrel({0, 0, 0});
    RagdollBody enemy = BuildRagdoll(world, "Enemy", {0, -1.4f, 2.5f});  // torso beside the barrel
    Frames(2);
    // The bullet comes along +X, through the barrel or 1 unit beside it (inside the volume).
    auto& bullet = Ball("Bullet", {-3, 0, c.touchesBarrel ? 0.0f : -1.1f}, {30, 0, 0}, "Bullet", 0.05f);
    bullet.AddComponent<StandInBullet>().player = c.playersBullet;
    int frame = 0;
    while (Blasts() == 0 && frame < 100) {
        Frames(1);
        ++frame;
    }
    ASSERT_EQ(Blasts(), 1);
    // The bullet reaches the barrel after about 0.1 s; the volume path waits 0.2 s more.
    EXPECT_NEAR(frame * kStep, 0.1f + c.delay, 0.06f);
    Frames(5);
    EXPECT_TRUE(enemy.root->GetComponent<RagdollController>()->IsRagdoll());
    EXPECT_EQ(player.slowmos.size(), c.slowmo ? 1u : 0u);
    if (c.slowmo) {
        EXPECT_FLOAT_EQ(player.slowmos[0].timescale, 0.35f);
    }
    EXPECT_EQ(Count("Barrel"), 0);
    EXPECT_EQ(Blasts(), 1);
}

INSTANTIATE_TEST_SUITE_P(Causes, BarrelTest,
                         ::testing::Values(BarrelCase{"PlayersBulletHits", true, true, true, 0},
                                           BarrelCase{"EnemysBulletHits", true, false, false, 0},
                                           BarrelCase{"PlayersBulletPassesThroughTheVolume", false, true, false, 0.2f}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(BarrelTest, AChainGoesOffOneBarrelAtATimeAndEachBarrelOnce) {
    UseBlast(2.5f);
    std::vector<Barrel*> barrels;
    for (int i = 0; i < 4; ++i) barrels.push_back(&MakeBarrel({3.0f * i, 0, 0}));
    Frames(2);
    // From above, so that the first blast throws the bullet up and not into the next barrel.
    Ball("Bullet", {0, 3, 0}, {0, -30, 0}, "Bullet", 0.05f);
    std::set<const Explosion*> seen;
    std::vector<int> blastFrames;
    for (int frame = 0; frame < 100; ++frame) {
        Frames(1);
        int fresh = 0;
        for (const Explosion* e : world.FindObjectsOfType<Explosion>())
            if (seen.insert(e).second) ++fresh;
        EXPECT_LE(fresh, 1) << "two blasts in frame " << frame;
        if (fresh) blastFrames.push_back(frame);
    }
    ASSERT_EQ(blastFrames.size(), 4u);
    for (size_t i = 1; i < blastFrames.size(); ++i)
        EXPECT_NEAR((blastFrames[i] - blastFrames[i - 1]) * kStep, 0.2f, 0.045f) << "each 0.2 s after the one before";
    EXPECT_EQ(Count("Barrel"), 0);
}

}  // namespace
}  // namespace game::world
