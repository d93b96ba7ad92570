/*
 * Decides whether a contact is hard enough to break the door, then swaps the door for its pieces.
 * OnCollisionEnter filters the hitter, rebuilds its arrival velocity and passes it to BreakDoor,
 * which also checks done, so a direct call cannot break the door twice either.
 */
#include "engine/core/FieldCodecs.h"
#include "game/world/Break.h"

#include "engine/core/FieldCodecs.h"
#include "engine/core/World.h"
#include "engine/physics/Rigidbody.h"
#include "game/core/GameFloor.h"
#include "game/core/IEffects.h"
#include "game/world/WorldLayers.h"

namespace game::world {

using common::Vec3;

namespace {

constexpr float kBreakSpeed = 18;
constexpr float kMaxHitSpeed = 20;
constexpr float kPieceSpeedFactor = 1.5f;

// The velocity the other body came in with: the report's relative velocity is taken
// before the solver, the body's own velocity after it (a door stops the hitter).
Vec3 ArrivalVelocity(const engine::core::Collision& collision, const engine::physics::Rigidbody* own) {
    // Relative velocity plus the door's own gives the hitter's; a door without a body counts as
    // still.
    return collision.relativeVelocity + (own ? own->velocity() : Vec3{});
}

}  // namespace

void Break::OnCollisionEnter(const engine::core::Collision& collision) {
    if (done || !collision.gameObject || !collision.rigidbody) return;
    if (IsOnLayer(*collision.gameObject, "Ground")) return;
    const Vec3 v = ArrivalVelocity(collision, GetComponent<engine::physics::Rigidbody>());
    // The negated test also turns away a NaN speed; exactly 18 does not break the door.
    if (!(v.magnitude() > kBreakSpeed)) return;
    if (IsOnLayer(*collision.gameObject, "Player")) {
        game::core::IPlayer* player = game::core::GameFloor::Of(world()).player.get();
        if (!player || !player->IsCrouching()) return;
        player->Slowmo(0.35f, 0.8f);
    }
    BreakDoor(v);
}

void Break::BreakDoor(Vec3 hitVelocity) {
    if (done) return;
    Vec3 v = hitVelocity;
    // Shortens the vector but keeps its direction: a hit at 25 becomes 20 and the pieces leave at
    // 30, while a hit at 19 sends them off at 28.5.
    if (v.magnitude() > kMaxHitSpeed) v = v.normalized() * kMaxHitSpeed;
    // Without a template or a spawned copy only the pieces are skipped; the sound and the removal
    // still follow.
    if (replace)
        if (auto* broken = world().Instantiate(replace, transform().position(), transform().rotation()))
            for (auto* rb : broken->GetComponentsInChildren<engine::physics::Rigidbody>(true))
                rb->SetVelocity(v * kPieceSpeedFactor);
    game::core::SpawnEffect(world(), game::core::Effect::destructionAudio, transform().position());
    world().Destroy(gameObject());
    done = true;
}

KINETIC_TYPE(Break, engine::core::Behaviour) {
    t.field("replace", &Break::replace);
    t.field("done", &Break::done);
}

}  // namespace game::world
