/*
 * Registers Bounce with the reflection system, exposing no fields or ops.
 */
#include "engine/core/FieldCodecs.h"
#include "game/world/Bounce.h"

#include "engine/core/FieldCodecs.h"
#include "engine/core/Reflection.h"

namespace game::world {

KINETIC_TYPE(Bounce, engine::core::Behaviour) {}

}  // namespace game::world
