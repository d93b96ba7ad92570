#pragma once
#include "common/Vec3.h"

namespace engine::core {
class GameObject;
}

namespace game::core {

// The gun an enemy holds, as the enemy reaches it (the enemy never includes the weapon
// module). The weapon base implements it on the gun's root object.
class IEnemyWeapon {
public:
    virtual ~IEnemyWeapon() = default;
    virtual void PickupWeapon(bool player) = 0; // taken into a hand; false = enemy's (red bullets)
    virtual void Use(common::Vec3 target) = 0;  // fire toward a world position, own rate limiter
    virtual void Drop() = 0;                    // let go: becomes a thrown pickup until it lands
    virtual float AttackSpeed() const = 0;      // the weapon's attackSpeed scene value
};

IEnemyWeapon* FindEnemyWeapon(engine::core::GameObject& gun); // on the gun's root object itself

}  // namespace game::core
