#pragma once
#include "common/Vec3.h"
#include "engine/core/Behaviour.h"
#include "engine/core/Object.h"
#include "game/combat/IPickup.h"

namespace game::combat {

// Everything a hand can hold and throw (guns, the grappler). States: free (no holder,
// outline shown), held (`pickedUp`, outline hidden) and released (after Drop: `thrown`
// until the first contact, which kills an enemy it touches; `pickedUp` until 0.5 s
// later, so the player cannot take it back at once). Child 0 of a pickup is its tip,
// child 1 its outline; the model's muzzle points along its own -X axis.
class Pickup : public engine::core::Behaviour, public IPickup {
public:
    bool player = false;  // the current or last holder is the player
    bool thrown = false;  // released and not yet touched anything
    float recoil = 0;     // kick strength for the player's held-gun rig
    engine::core::Ref<engine::core::GameObject> outline;  // child 1, found when created

    bool pickedUp() const { return pickedUp_; }
    void SetPickedUp(bool on) { pickedUp_ = on; }
    bool readyToUse() const { return readyToUse_; }
    void SetReadyToUse(bool on) { readyToUse_ = on; }

    bool IsPickedUp() const final { return pickedUp_; }
    void Use(common::Vec3 attackDirection) override = 0;
    // Every frame while the player holds it.
    virtual void OnAim() = 0;
    // The fire control went up, or the pickup is about to be thrown.
    virtual void StopUse() = 0;

    // The holder took it (the player with true, an enemy with false).
    void PickupWeapon(bool byPlayer);
    // The holder let go (after giving it a body): ready at once, lethal until its first
    // contact, free again 0.5 s later.
    void Drop();
    // Scheduled by Drop: cancels everything still scheduled here, frees the pickup.
    void DropWeapon();

    void Awake() override;
    void OnCollisionEnter(const engine::core::Collision& collision) override;

private:
    bool pickedUp_ = false;
    bool readyToUse_ = true;
};

}  // namespace game::combat
