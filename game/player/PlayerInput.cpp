/*
 * Registers an empty component type, with no fields or operations to expose.
 */
#include "game/player/PlayerInput.h"

#include "engine/core/FieldCodecs.h"

namespace game::player {

KINETIC_TYPE(PlayerInput, engine::core::Behaviour) {}

}  // namespace game::player
