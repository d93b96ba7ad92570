/*
 * Registers a component whose one exposed operation, DamagePlayer, does nothing.
 */
#include "game/player/PlayerScript.h"

#include "engine/core/FieldCodecs.h"

namespace game::player {

KINETIC_TYPE(PlayerScript, engine::core::Behaviour) { t.op("DamagePlayer", &PlayerScript::DamagePlayer); }

}  // namespace game::player
