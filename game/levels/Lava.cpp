#include "game/levels/Lava.h"

#include "engine/core/FieldCodecs.h"

#include "game/core/GameFloor.h"
#include "game/levels/PlayerShape.h"

namespace game::levels {

void Lava::OnTriggerEnter(engine::physics::Collider& other) {
    if (!IsPlayerShape(world(), other)) return;
    // Killing a dead player does nothing more (the player guards it), so no check here.
    if (auto* player = game::core::GameFloor::Of(world()).player.get()) player->KillPlayer();
}

KINETIC_TYPE(Lava, engine::core::Behaviour) {}

}  // namespace game::levels
