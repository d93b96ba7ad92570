#pragma once
#include "engine/core/Object.h"
#include "game/combat/Pickup.h"
#include "game/core/IEnemyWeapon.h"

namespace engine::render {
class TrailRenderer;
}

namespace game::combat {

// A pickup that attacks (the ranged weapon). Enemies hold it through IEnemyWeapon.
class Weapon : public Pickup, public game::core::IEnemyWeapon {
public:
    float attackSpeed = 0;  // seconds between two uses
    float damage = 0;       // handed to each bullet
    engine::core::Ref<engine::render::TrailRenderer> trailRenderer;

    float MultiplierDamage() const { return multiplierDamage_; }
    void SetMultiplierDamage(float m) { multiplierDamage_ = m; }

    float GetAttackSpeed() const { return attackSpeed; }

    // ---- as an enemy's gun ----
    void PickupWeapon(bool byPlayer) override { Pickup::PickupWeapon(byPlayer); }
    void Drop() override { Pickup::Drop(); }
    float AttackSpeed() const override { return attackSpeed; }

    void Start() override { multiplierDamage_ = 1; }

protected:
    void Cooldown() { SetReadyToUse(true); }

private:
    float multiplierDamage_ = 1;
};

}  // namespace game::combat
