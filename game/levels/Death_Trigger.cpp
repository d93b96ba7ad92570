/*
 * Hands each trigger entry to EndLevelOnEntry as a failure and logs only when that call returns
 * true.
 */
#include "game/levels/Death_Trigger.h"

#include "engine/core/FieldCodecs.h"

#include "game/levels/LevelEnd.h"

namespace game::levels {

void Death_Trigger::OnTriggerEnter(engine::physics::Collider& other) {
    if (EndLevelOnEntry(*this, other, false)) Log("You Are Dead Man");
}

KINETIC_TYPE(Death_Trigger, engine::core::Behaviour) {}

}  // namespace game::levels
