/*
 * Runs a pane's break in the physics callback. The latch comes first and filters repeat entries,
 * then the optional sound and shards appear, and last come the player's slow motion and the camera
 * shake. Each missing reference skips its own effect.
 */
#include "engine/core/FieldCodecs.h"
#include "game/world/Glass.h"

#include "common/Quat.h"
#include "engine/core/FieldCodecs.h"
#include "engine/core/World.h"
#include "engine/fx/CameraShaker.h"
#include "engine/physics/Collider.h"
#include "game/core/GameFloor.h"
#include "game/world/WorldLayers.h"

namespace game::world {

void Glass::OnTriggerEnter(engine::physics::Collider& other) {
    // Several shapes may pass into the pane in one step; it breaks once.
    if (shattered_ || IsOnLayer(other.gameObject(), "Ground")) return;
    shattered_ = true;
    if (glassSfx) world().Instantiate(glassSfx, transform().position(), common::Quat::identity());
    if (engine::core::GameObject* shards = glass.get()) {
        shards->SetActive(true);
        // The shards sit inside the pane, so they are detached before it is destroyed below; with
        // no parent, the local scale set next is their world scale.
        shards->transform().SetParent(nullptr);
        shards->transform().SetLocalScale(common::Vec3::one());
    }
    world().Destroy(gameObject());
    if (IsOnLayer(other.gameObject(), "Player"))
        if (game::core::IPlayer* player = game::core::GameFloor::Of(world()).player.get()) player->Slowmo(0.2f, 1);
    if (auto* shaker = engine::fx::CameraShaker::Main(world())) shaker->ShakeOnce(5, 3.5f, 0.3f, 0.2f);
}

KINETIC_TYPE(Glass, engine::core::Behaviour) {
    t.field("glass", &Glass::glass);
    t.field("glassSfx", &Glass::glassSfx);
}

}  // namespace game::world
