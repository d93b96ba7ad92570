// Bullets on their first contact, by what they touch; explosive rounds and rockets;
// continuous collision against thin walls at every gun's speed.
#include <gtest/gtest.h>

#include "engine/physics/Rigidbody.h"
#include "game/combat/Bullet.h"
#include "game/combat/HitMarker.h"
#include "tests/game/combat/CombatFixture.h"

namespace game::combat {
namespace {

using common::Vec3;

class BulletTest : public CombatTest {
protected:
    // A bullet template flying along +Z (its muzzle axis -X turned forward) from `from`.
    Bullet& Fire(const std::string& prefab, Vec3 from, float speed, common::Color col, bool byPlayer) {
        auto& obj = Spawn(prefab, from, common::Quat::fromEuler(0, 90, 0));
        auto& bullet = *obj.GetComponent<Bullet>();
        bullet.SetBullet(1, 1, col);
        bullet.player = byPlayer;
        obj.GetComponent<engine::physics::Rigidbody>()->SetVelocity({0, 0, speed});
        return bullet;
    }
    // A wall across the bullet's path at z, on `layer`.
    void Wall(float z, const std::string& layer, float thickness = 0.2f) {
        // The scale gives the box its size, so the default 0.2 puts its faces 0.1 either side of
        // `z`. The layer name must exist in the project, because the lookup result is dereferenced
        // unchecked.
        auto& obj = world.CreateObject("Wall");
        obj.SetLayer(*world.project().LayerIndex(layer));
        obj.transform().SetPosition({0, 3, z});
        obj.transform().SetLocalScale({6, 6, thickness});
        obj.AddComponent<engine::physics::BoxCollider>();
    }
};

struct EnemyHitCase {
    const char* name;
    common::Color col;
    bool byPlayer;
    bool hitMarker;
};

class BulletOnEnemy : public BulletTest, public ::testing::WithParamInterface<EnemyHitCase> {};

TEST_P(BulletOnEnemy, KillsAlongTheFiringDirectionAndOnlyThePlayersMarksTheHit) {
    LoadRange();
    TestKillable& target = Enemy({0, 3, 12});
    // The target's near face is at z 11.5, so the bullet covers 6.5 units at 60 and arrives after
    // about 0.11 s.
    Fire("PistolBullet", {0, 3, 5}, 60, GetParam().col, GetParam().byPlayer);
    Frames(10);
    // Guards the indexing below and also shows that one bullet kills only once.
    ASSERT_EQ(target.kills.size(), 1u);
    EXPECT_NEAR((target.kills[0].force - Vec3{0, 0, 350}).magnitude(), 0, 1e-2f);
    EXPECT_EQ(target.kills[0].gunDrop, (Vec3{0, 1, 0}));
    EXPECT_EQ(Count("PistolBullet"), 0);
    EXPECT_EQ(Count("BulletHitAudio"), 1);
    EXPECT_EQ(Count("EnemyHitAudio"), 1);
    // The log entry and the marker's alpha must agree: both appear for the player's bullet and
    // neither for an enemy's, while the two sounds above are the same in both cases.
    EXPECT_EQ(world.log().Contains("HITMARKER"), GetParam().hitMarker);
    ASSERT_NE(HitMarker::Instance, nullptr);
    EXPECT_EQ(HitMarker::Instance->alpha() > 0, GetParam().hitMarker);
}

INSTANTIATE_TEST_SUITE_P(Cases, BulletOnEnemy,
                         ::testing::Values(EnemyHitCase{"Players", common::Color::blue(), true, true},
                                           EnemyHitCase{"Enemys", common::Color::red(), false, false}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(BulletTest, OnThePlayerOrAWallABulletOnlyLeavesItsSound) {
    LoadRange();
    Fire("PistolBullet", {0, 1.2f, -6}, 40, common::Color::red(), false);  // into the player
    Wall(8, "Ground");
    Fire("RifleBullet", {0, 3, 4}, 40, common::Color::blue(), true);
    Frames(15);
    EXPECT_EQ(Count("PistolBullet"), 0);
    EXPECT_EQ(Count("RifleBullet"), 0);
    // One sound from each bullet. Neither the player nor a Ground wall gives the enemy sound.
    EXPECT_EQ(Count("BulletHitAudio"), 2);
    EXPECT_EQ(Count("EnemyHitAudio"), 0);
    EXPECT_FALSE(player->IsDead());
}

TEST_F(BulletTest, BulletsOfOneTemplatePassAsInertPairsAndOfTwoTemplatesCancelOut) {
    LoadRange();
    // Each pair starts 2 apart and closes at 40, so it meets after about 0.05 s. The pairs fly at
    // x 0 and x 4 to keep them from touching each other.
    Bullet& a = Fire("PistolBullet", {0, 3, 5}, 20, common::Color::blue(), true);
    Bullet& b = Fire("PistolBullet", {0, 3, 7}, -20, common::Color::red(), false);
    Fire("PistolBullet", {4, 3, 5}, 20, common::Color::blue(), true);
    Fire("RifleBullet", {4, 3, 7}, -20, common::Color::red(), false);
    Frames(6);
    // Contact marks both bullets as done without removing them, which is why these references can
    // still be read.
    EXPECT_TRUE(a.done);
    EXPECT_TRUE(b.done);
    // Three pistol bullets were fired, and the one that met the rifle bullet is gone.
    EXPECT_EQ(Count("PistolBullet"), 2) << "the same-template pair flies on";
    EXPECT_EQ(Count("RifleBullet"), 0);
}

TEST_F(BulletTest, AnExplosiveRoundExplodesOnceEvenOnTwoContactsInOneStep) {
    LoadRange();
    // Wedged between two walls: both contacts begin in the same step.
    Wall(8, "Ground");
    // The walls' facing sides are at 8.1 and 8.25, so the round at 8.175 sits in the middle of a
    // 0.15 gap.
    Wall(8.35f, "Ground");
    Fire("ExplosiveRound", {0, 3, 8.175f}, 0, common::Color::blue(), true);
    Frames(5);
    EXPECT_EQ(Count("Explosion"), 1);
    EXPECT_EQ(Count("ExplosiveRound"), 0);
}

TEST_F(BulletTest, ARocketExplodesAtItsOwnPositionOnEveryContactBeforeItGoes) {
    LoadRange();
    Wall(8, "Ground");
    Wall(8.35f, "Ground");
    Spawn("Rocket", {0, 3, 8.175f});
    Frames(1);
    EXPECT_EQ(Count("ThumpAudio"), 1) << "the launch sound";
    Frames(4);
    // Two walls give two contacts and two explosions, where the explosive round in the same gap
    // gives one.
    EXPECT_EQ(Count("Explosion"), 2);
    EXPECT_EQ(Count("Rocket"), 0);
}

// Every gun's launch speed (player shots get the double push): no bullet tunnels
// through a 10 cm wall.
class BulletSpeed : public BulletTest, public ::testing::WithParamInterface<const char*> {};

TEST_P(BulletSpeed, NoBulletPassesThroughAThinWall) {
    LoadRange();
    Wall(12, "Ground", 0.1f);
    const float speed = 2 * 3500 * kStep;  // the fastest gun, the rifle
    Bullet& bullet = Fire(GetParam(), {0, 3, 2}, speed, common::Color::blue(), true);
    // The Ref turns false once the object is gone, while `bullet` would be left dangling, so the
    // loop uses only the Ref.
    const engine::core::Ref<engine::core::GameObject> obj = &bullet.gameObject();
    for (int i = 0; i < 10 && obj; ++i) {
        Frames(1);
        // Checked again because the frame just run may have removed the bullet.
        if (obj) {
            EXPECT_LT(obj->transform().position().z, 12.0f);
        }
    }
    EXPECT_FALSE(obj) << "removed at the wall";
    // The templates may leave different effects on impact, so either one counts as proof that the
    // wall was hit.
    EXPECT_GE(Count("BulletHitAudio") + Count("Explosion"), 1);
}

INSTANTIATE_TEST_SUITE_P(Templates, BulletSpeed,
                         ::testing::Values("PistolBullet", "RifleBullet", "ShotgunPellet", "ExplosiveRound"));

}  // namespace
}  // namespace game::combat
