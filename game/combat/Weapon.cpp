/*
 * Registers the weapon's attack values, its trail and the damage multiplier by name, with Pickup
 * as the base type.
 */
#include "game/combat/Weapon.h"

#include "engine/core/FieldCodecs.h"
#include "engine/render/TrailRenderer.h"

namespace game::combat {

KINETIC_TYPE(Weapon, Pickup) {
    t.field("attackSpeed", &Weapon::attackSpeed);
    t.field("damage", &Weapon::damage);
    t.field("trailRenderer", &Weapon::trailRenderer);
    t.property<float>("MultiplierDamage", &Weapon::MultiplierDamage, &Weapon::SetMultiplierDamage);
}

}  // namespace game::combat
