/*
 * Turns a hard enough hit on an enemy into a kill through RagdollController, then pushes the
 * struck limb harder than the rest. A separate cooldown flag drops on contact and is restored by a
 * delayed call.
 */
#include "engine/core/FieldCodecs.h"
#include "game/world/Object.h"

#include "engine/core/FieldCodecs.h"
#include "engine/core/World.h"
#include "engine/physics/Rigidbody.h"
#include "game/core/IEffects.h"
#include "game/world/RagdollController.h"
#include "game/world/WorldLayers.h"

namespace game::world {

using common::Vec3;

void Object::OnCollisionEnter(const engine::core::Collision& collision) {
    engine::core::GameObject* other = collision.gameObject;
    // At a relative speed of 32 the product is 0.8, which does not pass; 33 gives 0.825 and does.
    if (other && IsOnLayer(*other, "Enemy") && IsLethal(collision.relativeVelocity.magnitude()) && hitReady) {
        hitReady = false;
        const auto* own = GetComponent<engine::physics::Rigidbody>();
        // Without a body the direction is zero, so the kill still happens but carries no push.
        const Vec3 dir = own ? own->velocity().normalized() : Vec3{};
        if (!collision.contacts.empty())
            game::core::SpawnEffect(world(), game::core::Effect::enemyHitAudio, collision.contacts.front().point);
        engine::core::GameObject& root = other->transform().root().gameObject();
        RagdollController::Kill(root, dir * 350.0f, Vec3::up());
        // The struck limb has a body of its own from the switch on.
        if (auto* hit = other->GetComponent<engine::physics::Rigidbody>()) hit->AddForce(dir * 1100.0f);
    }
    if (ready) {
        ready = false;
        Invoke("GetReady", 0.1f);
    }
}

KINETIC_TYPE(Object, engine::core::Behaviour) {
    t.field("ready", &Object::ready);
    t.field("hitReady", &Object::hitReady);
    t.op("GetReady", &Object::GetReady);
}

}  // namespace game::world
