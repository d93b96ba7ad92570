/*
 * Hands each trigger entry to EndLevelOnEntry as a completion, logging only when it returns true.
 */
#include "game/levels/Finish_Point.h"

#include "engine/core/FieldCodecs.h"

#include "game/levels/LevelEnd.h"

namespace game::levels {

void Finish_Point::OnTriggerEnter(engine::physics::Collider& other) {
    if (EndLevelOnEntry(*this, other, true)) Log("Player won");
}

KINETIC_TYPE(Finish_Point, engine::core::Behaviour) {}

}  // namespace game::levels
