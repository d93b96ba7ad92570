#include "game/combat/Strike.h"

#include "engine/core/GameObject.h"
#include "engine/core/World.h"
#include "engine/physics/Rigidbody.h"
#include "game/core/IEffects.h"
#include "game/core/IKillable.h"

namespace game::combat {

bool IsEnemy(const engine::core::GameObject& obj) {
    const auto enemy = obj.world().project().LayerIndex("Enemy");
    return enemy && obj.layer() == *enemy;
}

void Strike(engine::core::GameObject& limb, common::Vec3 point, common::Vec3 direction, float ragdollForce,
            float limbForce) {
    game::core::SpawnEffect(limb.world(), game::core::Effect::enemyHitAudio, point);
    if (game::core::IKillable* enemy = game::core::FindKillable(limb))
        enemy->Kill(direction * ragdollForce, common::Vec3::up());
    // After the kill: the ragdoll switch may only now have given the limb its own body.
    if (auto* body = limb.GetComponent<engine::physics::Rigidbody>()) body->AddForce(direction * limbForce);
}

}  // namespace game::combat
