#pragma once
#include "common/Vec3.h"

namespace engine::core {
class GameObject;
class Transform;
}  // namespace engine::core

namespace game::core {

// The player's hand, as a player controller drives it: the weapon handler that finds,
// equips, fires and throws pickups implements this. The controller looks for it once,
// at Start, among the components of the player object and its descendants (inactive
// ones included) and calls it only when one is there; without a hand, "Fire1" goes to
// the grab tool and the pick-up, drop and weapon queries do nothing.
class IWeaponHand {
public:
    virtual ~IWeaponHand() = default;

    // Takes `weapon` into the hand without a range test or sound (the start weapon).
    virtual void ForcePickup(engine::core::GameObject& weapon) = 0;
    // Fires the held pickup at `aimPoint`, a world position (not a direction).
    virtual void Shoot(common::Vec3 aimPoint) = 0;
    virtual void StopUse() = 0;
    // Takes the nearest free pickup in range.
    virtual void Pickup() = 0;
    // Throws the held pickup along the unit vector `throwDir`; zero just drops it.
    virtual void Throw(common::Vec3 throwDir) = 0;
    virtual bool HasGun() const = 0;
    // The held pickup's recoil; only asked while a pickup is held.
    virtual float GetRecoil() const = 0;
    // The grappling hook's point while a grappler is held, else zero.
    virtual common::Vec3 GetGrapplerPoint() const = 0;
    // The weapon socket; the origin of a throw. Null when the scene set none.
    virtual engine::core::Transform* weaponPos() const = 0;
};

}  // namespace game::core
