/*
 * Start finds the body that Update then pushes upward, and a contact replaces the rocket with an
 * explosion.
 */
#include "game/combat/ExplosiveBullet.h"

#include "engine/core/FieldCodecs.h"
#include "engine/core/World.h"
#include "engine/physics/Rigidbody.h"
#include "game/combat/Explosive.h"
#include "game/core/IEffects.h"

namespace game::combat {

void ExplosiveBullet::Start() {
    rb = GetComponent<engine::physics::Rigidbody>();
    game::core::SpawnEffect(world(), game::core::Effect::thumpAudio, transform().position());
}

void ExplosiveBullet::Update() {
    // Scaled by frame time: a 0.02 s frame passes 20 units upward.
    if (rb) rb->AddForce(common::Vec3::up() * time().deltaTime * 1000.0f);
}

void ExplosiveBullet::OnCollisionEnter(const engine::core::Collision&) {
    // The object must stay readable after this call, since its position is still needed for the
    // explosion.
    world().Destroy(gameObject());
    // Never the player's: a rocket's blast does not count as the player's own.
    SpawnExplosion(world(), transform().position(), false);
}

KINETIC_TYPE(ExplosiveBullet, engine::core::Behaviour) { t.field("rb", &ExplosiveBullet::rb); }

}  // namespace game::combat
