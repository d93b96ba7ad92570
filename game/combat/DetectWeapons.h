#pragma once
#include <vector>

#include "common/Quat.h"
#include "common/Vec3.h"
#include "engine/core/Behaviour.h"
#include "engine/core/Object.h"
#include "game/core/IWeaponHand.h"

namespace game::combat {

class Pickup;

// The player's hand, on a child of the player that carries a trigger volume. It lists
// the pickups (tag "Gun") inside the volume in order of entry, takes the nearest free
// one on request, keeps the held one gliding to its rest pose under the weapon socket,
// forwards fire, aim and release to it, and throws it. Two states: empty hand and
// holding; only a throw empties the hand.
class DetectWeapons final : public engine::core::Behaviour, public game::core::IWeaponHand {
public:
    using Vec3 = common::Vec3;

    engine::core::Ref<engine::core::Transform> socket;  // "weaponPos": the weapon socket
    std::vector<engine::core::Ref<engine::core::GameObject>> weapons;  // pickups in range
    bool hasGun = false;
    engine::core::Ref<engine::core::GameObject> gun;  // the held pickup's object
    engine::core::Ref<combat::Pickup> gunScript;             // the held pickup
    float speed = 10;                                  // follow rate toward the rest pose
    common::Quat desiredRot = common::Quat::fromEuler(0, 90, 0);  // turns the muzzle (-X) forward
    Vec3 desiredPos;
    Vec3 posVel;
    float throwForce = 1000;
    Vec3 scale;  // the held pickup's local scale before it was taken

    // ---- the hand, as the player controller drives it ----
    void Pickup() override;
    void ForcePickup(engine::core::GameObject& weapon) override;
    void Shoot(Vec3 dir) override;
    void StopUse() override;
    void Throw(Vec3 throwDir) override;
    bool HasGun() const override { return hasGun; }
    float GetRecoil() const override;
    Vec3 GetGrapplerPoint() const override;
    engine::core::Transform* weaponPos() const override { return socket.get(); }

    bool HasWeapons() const { return !weapons.empty(); }
    // The pickup Pickup() would choose: the only one listed, else the nearest (ties
    // to the earlier entry); null with none.
    engine::core::GameObject* GetWeapon() const;
    bool IsGrappler() const;
    combat::Pickup* GetWeaponScript() const { return gunScript.get(); }
    void Fire(Vec3 dir);

    void Update() override;
    void OnTriggerEnter(engine::physics::Collider& other) override;
    void OnTriggerExit(engine::physics::Collider& other) override;

private:
    // Takes `weapon` (already chosen) into the hand; false when it is still held.
    bool Take(engine::core::GameObject& weapon);
};

}  // namespace game::combat
