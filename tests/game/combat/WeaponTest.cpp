// Guns: fire rate, projectiles per shot, colours and who fired, the held-gun kick.
#include <gtest/gtest.h>

#include "engine/physics/Rigidbody.h"
#include "engine/render/TrailRenderer.h"
#include "game/combat/Bullet.h"
#include "game/combat/Gun.h"
#include "game/combat/RangedWeapon.h"
#include "tests/game/combat/CombatFixture.h"

namespace game::combat {
namespace {

using common::Vec3;

class WeaponTest : public CombatTest {
protected:
    // Searches the world anew on each call, so a count covers the bullets alive at that moment,
    // including those of earlier shots.
    std::vector<Bullet*> Bullets() const { return world.FindObjectsOfType<Bullet>(); }
    Vec3 Sky() const { return player->transform().position() + Vec3{0, 100, 20}; }
};

TEST_F(WeaponTest, HoldingFireShootsOncePerAttackSpeedAndAFreeGunNeverFires) {
    LoadRange();
    auto& pistol = static_cast<RangedWeapon&>(Hold("Pistol"));
    // The count of four below is worked out from this value, so a change to the prefab stops the
    // test here.
    ASSERT_FLOAT_EQ(pistol.attackSpeed, 0.3f);
    // The cool-down is 15 frames of 0.02 s, or 16 with the late end. The shots then fall at i = 0,
    // 15, 30, 45 or at 0, 16, 32, 48, and a fifth would need i = 60 or more.
    for (int i = 0; i < 50; ++i) {  // one second of fire held
        hand->Shoot(Sky());
        Frames(1);
    }
    // 0, 0.3, 0.6 and 0.9 s (each cool-down ends in the frame after its due time).
    EXPECT_EQ(Bullets().size(), 4u);

    auto& loose = *Spawn("Rifle", {5, 1, 5}).GetComponent<RangedWeapon>();
    // Nobody has picked this rifle up, so Use must add nothing to the four bullets already there.
    loose.Use(Sky());
    Frames(1);
    EXPECT_EQ(Bullets().size(), 4u);
}

TEST_F(WeaponTest, TheShotgunSpreadsItsPelletsWhichIgnoreEachOtherAndThePlayer) {
    LoadRange();
    auto& shotgun = static_cast<RangedWeapon&>(Hold("Shotgun"));
    Frames(10);  // the gun settles into the socket
    shotgun.Use(Sky());
    const auto pellets = Bullets();
    ASSERT_EQ(pellets.size(), static_cast<size_t>(shotgun.bullets));
    auto* physics = world.Get<engine::physics::PhysicsWorld>();
    for (size_t i = 0; i < pellets.size(); ++i) {
        auto* a = pellets[i]->GetComponent<engine::physics::Collider>();
        // Checked before any frame has run: the pairs must already be ignored when physics first
        // moves the pellets, which start close together.
        EXPECT_TRUE(physics->GetIgnoreCollision(*a, *player->GetPlayerCollider()));
        for (size_t j = 0; j < i; ++j)
            EXPECT_TRUE(physics->GetIgnoreCollision(*a, *pellets[j]->GetComponent<engine::physics::Collider>()));
    }
    Frames(1);
    // Spread: not all pellets fly the same way.
    const Vec3 first = pellets.front()->rb->velocity().normalized();
    float widest = 0;
    // Measured against the first pellet only. If they all flew the same way, every angle would be
    // 0 and the widest would stay there.
    for (auto* p : pellets) widest = std::max(widest, common::Angle(first, p->rb->velocity()));
    EXPECT_GT(widest, 1.0f);
}

TEST_F(WeaponTest, WithNoBulletsTheShotOnlyPushesThePlayer) {
    LoadRange();
    auto& pistol = static_cast<RangedWeapon&>(Hold("Pistol"));
    pistol.bullets = 0;
    Frames(10);
    Float(player->transform().position());
    const Vec3 rigPos = Gun::Instance->transform().localPosition();
    // Recoil is an impulse, so the speed gained is boostRecoil divided by the mass. It points
    // along the gun's +X, away from the muzzle.
    const Vec3 push = pistol.transform().right() * (pistol.boostRecoil / mass());
    pistol.Use(Sky());
    EXPECT_TRUE(Bullets().empty());
    EXPECT_EQ(Gun::Instance->transform().localPosition(), rigPos) << "no kick without a projectile";
    // Steps physics alone rather than a whole frame, so the velocity compared is the one the shot
    // left.
    world.Get<engine::physics::PhysicsWorld>()->Simulate(kStep);
    EXPECT_NEAR((velocity() - push).magnitude(), 0, 1e-3f);
}

TEST_F(WeaponTest, PlayerBulletsAreBlueAndKickTheRigEnemyBulletsAreRedAndSoundAShot) {
    LoadRange();
    auto& pistol = static_cast<RangedWeapon&>(Hold("Pistol"));
    Frames(10);
    const Vec3 rigPos = Gun::Instance->transform().localPosition();
    pistol.Use(Sky());
    ASSERT_EQ(Bullets().size(), 1u);
    Bullet& mine = *Bullets().front();
    EXPECT_EQ(mine.col, common::Color::blue());
    EXPECT_TRUE(mine.player);
    EXPECT_EQ(mine.GetComponent<engine::render::TrailRenderer>()->startColor, common::Color::blue());
    const float r = pistol.recoil;
    // The kick adds to the resting position. With a recoil of 0.3 the rig would go 0.075 up and
    // 0.2 back, and pitch by -18 degrees.
    EXPECT_NEAR((Gun::Instance->transform().localPosition() - (rigPos + Vec3{0, r / 4, -r / 1.5f})).magnitude(), 0,
                1e-4f);
    EXPECT_EQ(Gun::Instance->transform().localRotation(), common::Quat::fromEuler(-60 * r, 0, 0));
    EXPECT_EQ(Count("GunShotAudio"), 0);

    auto& enemyGun = *Spawn("Rifle", {5, 1, 5}).GetComponent<RangedWeapon>();
    // Needed before Use, since a gun nobody holds does not fire. False makes the shot count as an
    // enemy's.
    enemyGun.PickupWeapon(false);
    enemyGun.Use(Sky());
    ASSERT_EQ(Bullets().size(), 2u);
    // The search promises no order, so the new bullet is found as the one that is not the
    // player's.
    Bullet* theirs = Bullets()[0] == &mine ? Bullets()[1] : Bullets()[0];
    EXPECT_EQ(theirs->col, common::Color::red());
    EXPECT_FALSE(theirs->player);
    EXPECT_EQ(Count("GunShotAudio"), 1);
}

TEST_F(WeaponTest, TheBlastGunThumpsForEachExplosiveRound) {
    LoadRange();
    Hold("BlastGun").Use(Sky());
    EXPECT_EQ(Count("ThumpAudio"), 1);
    ASSERT_EQ(Bullets().size(), 1u);
    EXPECT_TRUE(Bullets().front()->explosive);
}

}  // namespace
}  // namespace game::combat
