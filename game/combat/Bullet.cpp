/*
 * Handles a projectile from arming to removal. SetBullet stores the shot's values and paints it,
 * Update lifts explosive rounds, and OnCollisionEnter decides everything that follows the first
 * touch. `done` is the latch: it is set on that touch and not cleared here, so a bullet that
 * survives its contact has no further effect.
 */
#include "game/combat/Bullet.h"

#include "engine/core/FieldCodecs.h"
#include "engine/core/World.h"
#include "engine/physics/Rigidbody.h"
#include "engine/render/SpriteRenderer.h"
#include "engine/render/TrailRenderer.h"
#include "game/audio/AudioManager.h"
#include "game/combat/Explosive.h"
#include "game/combat/HitMarker.h"
#include "game/combat/Strike.h"
#include "game/core/IEffects.h"

namespace game::combat {

using common::Vec3;
using game::core::Effect;

namespace {
// Exact match on all four channels, alpha included, so a nearly equal colour counts as different.
bool SameColour(common::Color a, common::Color b) { return a.r == b.r && a.g == b.g && a.b == b.b && a.a == b.a; }
}  // namespace

void Bullet::Awake() { rb = GetComponent<engine::physics::Rigidbody>(); }

void Bullet::SetBullet(float damage_, float push_, common::Color colour) {
    damage = damage_;
    push = push_;
    col = colour;
    if (changeCol)
        for (auto* sprite : gameObject().GetComponentsInChildren<engine::render::SpriteRenderer>(true))
            sprite->color = colour;
    // Trails take the colour whatever `changeCol` says; only the sprites depend on it.
    for (auto* trail : gameObject().GetComponentsInChildren<engine::render::TrailRenderer>(true)) {
        trail->startColor = colour;
        trail->endColor = colour;
    }
}

void Bullet::Update() {
    // Lift against gravity, so explosive rounds fly flatter.
    if (explosive && rb) rb->AddForce(Vec3::up() * time().deltaTime * 1000.0f);
}

void Bullet::OnCollisionEnter(const engine::core::Collision& collision) {
    if (done) return;
    // Set before any effect is spawned, so a second contact cannot repeat the sound, the strike or
    // the explosion.
    done = true;
    // A collision may carry no contact points; the bullet's own position then stands in.
    const Vec3 point = collision.contactCount() > 0 ? collision.GetContact(0).point : transform().position();
    if (explosive) {
        world().Destroy(gameObject());
        SpawnExplosion(world(), point, player);
        return;
    }
    game::core::SpawnEffect(world(), Effect::bulletHitAudio, point);
    if (engine::core::GameObject* other = collision.gameObject) {
        const auto& layers = world().project();
        if (IsEnemy(*other)) {
            // The colour given to SetBullet decides this, not `player`: only an exact blue gets
            // the sound and the marker.
            if (SameColour(col, common::Color::blue())) {
                if (Audio::AudioManager::Instance) Audio::AudioManager::Instance->Play("Hitmarker");
                Log("HITMARKER");
                HitMarker::Show(world());
            }
            // Along the direction it was fired in: the weapon gave the bullet its rotation.
            Strike(*other, point, -transform().right(), 350, 1500);
        } else if (other->layer() == layers.LayerIndex("Bullet").value_or(-1)) {
            // Equal names stand for copies of one template. Returning here skips the removal below
            // while `done` stays set.
            if (other->name == gameObject().name) return;
            world().Destroy(*other);
        }
    }
    world().Destroy(gameObject());
}

KINETIC_TYPE(Bullet, engine::core::Behaviour) {
    t.field("changeCol", &Bullet::changeCol);
    t.field("player", &Bullet::player);
    t.field("damage", &Bullet::damage);
    t.field("push", &Bullet::push);
    t.field("done", &Bullet::done);
    t.field("col", &Bullet::col);
    t.field("explosive", &Bullet::explosive);
    t.field("rb", &Bullet::rb);
}

}  // namespace game::combat
