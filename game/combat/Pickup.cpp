/*
 * Tracks a pickup from hand to throw to rest. PickupWeapon marks it held, Drop arms it as a
 * projectile and schedules DropWeapon, and DropWeapon makes it free again. The thrown flag ends
 * separately, at the first contact.
 */
#include "game/combat/Pickup.h"

#include "engine/core/FieldCodecs.h"
#include "engine/core/World.h"
#include "engine/physics/Rigidbody.h"
#include "game/combat/Strike.h"

namespace game::combat {

void Pickup::Awake() {
    readyToUse_ = true;
    if (engine::core::Transform* child = transform().GetChild(1)) outline = &child->gameObject();
}

void Pickup::PickupWeapon(bool byPlayer) {
    player = byPlayer;
    pickedUp_ = true;
    if (outline) outline->SetActive(false);
}

void Pickup::Drop() {
    readyToUse_ = true;
    // pickedUp_ stays true until this call runs, so the pickup still counts as held during the
    // delay.
    Invoke("DropWeapon", 0.5f);
    thrown = true;
}

void Pickup::DropWeapon() {
    // This also cancels a cooldown call left over from a shot before the drop; Drop has already
    // made the pickup ready, so that call is not needed.
    CancelInvoke();
    pickedUp_ = false;
    if (outline) outline->SetActive(true);
}

void Pickup::OnCollisionEnter(const engine::core::Collision& collision) {
    if (!thrown) return;
    // Whatever it touches first makes it harmless; an enemy it touches first dies.
    if (collision.gameObject && collision.contactCount() > 0 && IsEnemy(*collision.gameObject))
        Strike(*collision.gameObject, collision.GetContact(0).point, -transform().right(), 60, 1500);
    thrown = false;
}

KINETIC_TYPE(Pickup, engine::core::Behaviour) {
    t.field("player", &Pickup::player);
    t.field("thrown", &Pickup::thrown);
    t.field("recoil", &Pickup::recoil);
    t.field("outline", &Pickup::outline);
    t.property<bool>("pickedUp", &Pickup::pickedUp, &Pickup::SetPickedUp);
    t.property<bool>("readyToUse", &Pickup::readyToUse, &Pickup::SetReadyToUse);
    t.op("DropWeapon", &Pickup::DropWeapon);
    t.op("PickupWeapon", &Pickup::PickupWeapon);
    t.op("Drop", &Pickup::Drop);
}

}  // namespace game::combat
