/*
 * Start schedules DestroySelf by name, and DestroySelf removes the owning object.
 */
#include "game/combat/DestroyObject.h"

#include "engine/core/FieldCodecs.h"
#include "engine/core/World.h"

namespace game::combat {

void DestroyObject::Start() { Invoke("DestroySelf", time); }

void DestroyObject::DestroySelf() { world().Destroy(gameObject()); }

KINETIC_TYPE(DestroyObject, engine::core::Behaviour) {
    t.field("time", &DestroyObject::time);
    // This name must match the string given to Invoke in Start.
    t.op("DestroySelf", &DestroyObject::DestroySelf);
}

}  // namespace game::combat
