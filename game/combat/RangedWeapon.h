#pragma once
#include <vector>

#include "engine/core/Object.h"
#include "engine/core/Prefab.h"
#include "game/combat/Weapon.h"

namespace engine::physics {
class Collider;
class Rigidbody;
}  // namespace engine::physics

namespace game::combat {

// A gun, for the player's hand and for enemies alike. Each use, when ready and held,
// spawns `bullets` projectiles a quarter unit beyond the tip, aims them at the target
// with random spread, launches them, colours and arms their Bullet (blue for the
// player, red for enemies), keeps them off the holder, and cools down for `attackSpeed`.
class RangedWeapon final : public Weapon {
public:
    engine::core::Prefab projectile;  // one projectile of a shot (a Bullet, or a rocket)
    float pushBackForce = 0;          // handed to each bullet as its push
    float force = 0;                  // launch strength per unit of projectile mass
    float accuracy = 0;               // half-width of the random spread
    int bullets = 1;                  // projectiles per shot; below 1 nothing is spawned
    float boostRecoil = 0;            // impulse on the player's body per shot
    engine::core::Ref<engine::core::Transform> guntip;  // child 0, found before the first frame
    engine::core::Ref<engine::physics::Rigidbody> rb;   // the weapon's own body while free
    // The collision shapes of the projectile spawned last.
    std::vector<engine::core::Ref<engine::physics::Collider>> projectileColliders;

    // Fires at `attackDirection`, a world position.
    void Use(common::Vec3 attackDirection) override;
    void OnAim() override {}
    void StopUse() override {}
    // Scheduled after each shot.
    void GetReady() { SetReadyToUse(true); }

    void Awake() override;

private:
    void SpawnProjectile(common::Vec3 target);
    void RemoveCollisionWithPlayer();
    void Recoil() {}
};

}  // namespace game::combat
