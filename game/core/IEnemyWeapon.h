#pragma once
#include "common/Vec3.h"

namespace engine::core {
class GameObject;
}

namespace game::core {

// A gun as an enemy holds it: the enemy spawns the gun's template, takes it into its
// hand socket, fires it at the player and drops it when it dies. Served by the weapon
// component on the gun's root object (the pickup family's weapon base).
class IEnemyWeapon {
public:
    virtual ~IEnemyWeapon() = default;

    // Taken into a hand; `player` false for an enemy (red bullets, no pick-up by range).
    virtual void PickupWeapon(bool player) = 0;
    // Fires toward the world position `target` when the weapon's own rate allows it.
    virtual void Use(common::Vec3 target) = 0;
    // Let go of by the hand: from now on it flies as a thrown pickup (lethal while it
    // flies) until it lands. The enemy adds the body and the push itself.
    virtual void Drop() = 0;
    // Seconds between two shots as the weapon's scene value says.
    virtual float AttackSpeed() const = 0;
};

// The enemy weapon on `gun` itself (not its children or parents), or null.
IEnemyWeapon* FindEnemyWeapon(engine::core::GameObject& gun);

}  // namespace game::core
