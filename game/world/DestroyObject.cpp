/*
 * Destroys the object that carries it, through an op that Start schedules by name.
 */
#include "game/world/DestroyObject.h"

#include "engine/core/World.h"

namespace game::world {

void DestroyObject::DestroySelf() { world().Destroy(gameObject()); }

KINETIC_TYPE(DestroyObject, engine::core::Behaviour) {
    t.field("time", &DestroyObject::time);
    t.op("DestroySelf", &DestroyObject::DestroySelf);
}

}  // namespace game::world
