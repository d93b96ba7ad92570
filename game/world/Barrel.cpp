/*
 * Sets a barrel off at once on a bullet collision, or through a delayed Explode when a
 * bullet-layer shape enters its trigger. Both paths end in GoOff, whose goneOff_ flag lets only
 * the first spawn a blast and destroy the object.
 */
#include "engine/core/FieldCodecs.h"
#include "game/world/Barrel.h"

#include "engine/core/FieldCodecs.h"
#include "engine/core/World.h"
#include "engine/physics/Collider.h"
#include "game/core/IBullet.h"
#include "game/core/IEffects.h"
#include "game/core/IExplosion.h"
#include "game/world/WorldLayers.h"

namespace game::world {

engine::core::GameObject* Barrel::GoOff() {
    if (goneOff_) return nullptr;
    goneOff_ = true;
    engine::core::GameObject* blast =
        game::core::SpawnEffect(world(), game::core::Effect::explosion, transform().position());
    world().Destroy(gameObject());
    return blast;
}

void Barrel::OnCollisionEnter(const engine::core::Collision& collision) {
    if (!collision.gameObject || !IsOnLayer(*collision.gameObject, "Bullet")) return;
    engine::core::GameObject* blast = GoOff();
    // Drops an Explode still pending from a trigger, as the direct hit has replaced it.
    CancelInvoke();
    done = true;
    if (!blast) return;
    const game::core::IBullet* bullet = game::core::FindBullet(*collision.gameObject);
    if (bullet && bullet->FiredByPlayer())
        if (game::core::IExplosion* explosion = game::core::FindExplosion(*blast)) explosion->SetPlayer(true);
}

void Barrel::OnTriggerEnter(engine::physics::Collider& other) {
    if (!IsOnLayer(other.gameObject(), "Bullet")) return;
    done = true;
    // A second shape entering during the wait neither restarts nor doubles the timer.
    if (goneOff_ || IsInvoking("Explode")) return;
    Invoke("Explode", 0.2f);
}

void Barrel::Explode() { GoOff(); }

KINETIC_TYPE(Barrel, engine::core::Behaviour) {
    t.field("done", &Barrel::done);
    // Must match the name given to Invoke and IsInvoking.
    t.op("Explode", &Barrel::Explode);
}

}  // namespace game::world
