#pragma once
#include "common/Vec3.h"

namespace engine::core {
class GameObject;
}

namespace game::combat {

// The object sits on the "Enemy" layer (a live enemy's limb).
bool IsEnemy(const engine::core::GameObject& obj);

// A lethal hit on an enemy limb at `point` along `direction` (a unit vector): the
// enemy-hit sound there, the kill (ragdoll pushed with direction × ragdollForce, the gun
// dropped straight up), and the struck limb pushed with direction × limbForce as a
// continuous force once. A limb without an enemy behind it only gets the sound and push.
void Strike(engine::core::GameObject& limb, common::Vec3 point, common::Vec3 direction, float ragdollForce,
            float limbForce);

}  // namespace game::combat
