/*
 * Moves a player that enters the zone to the respawn point. The object is placed and its velocity
 * cleared before the registered player is told, so its Respawn runs with the new position already
 * set.
 */
#include "game/levels/Respawn.h"

#include "engine/core/FieldCodecs.h"

#include "engine/core/World.h"
#include "engine/physics/Collider.h"
#include "engine/physics/Rigidbody.h"
#include "game/core/GameFloor.h"
#include "game/levels/PlayerShape.h"

namespace game::levels {

void Respawn::OnTriggerEnter(engine::physics::Collider& other) {
    Log(std::to_string(other.gameObject().layer()));
    if (!IsPlayerShape(world(), other) || !respawnPoint) return;
    // The body the shape belongs to is what moves; the camera and the facing follow it.
    engine::physics::Rigidbody* body = other.attachedRigidbody();
    // A shape without a rigidbody is moved by its root object, so the whole hierarchy goes and not
    // just the touched part.
    engine::core::GameObject& moved = body ? body->gameObject() : other.transform().root().gameObject();
    moved.transform().SetPosition(respawnPoint->transform().position());
    if (body) body->SetVelocity({});
    if (auto* player = game::core::GameFloor::Of(world()).player.get()) player->Respawn();
}

KINETIC_TYPE(Respawn, engine::core::Behaviour) { t.field("respawnPoint", &Respawn::respawnPoint); }

}  // namespace game::levels
