/*
 * Unpacks its children into the scene on waking; they are detached before the parent is destroyed,
 * or they would go with it.
 */
#include "game/levels/StartPlayer.h"

#include "engine/core/FieldCodecs.h"

#include "engine/core/World.h"

namespace game::levels {

void StartPlayer::Awake() {
    engine::core::Transform& self = transform();
    // Counting down keeps the remaining indices valid while each release shortens the child list.
    for (int i = self.childCount() - 1; i >= 0; --i) {
        Log("removing child: " + std::to_string(i));
        self.GetChild(i)->SetParent(nullptr, true);
    }
    world().Destroy(gameObject());
}

KINETIC_TYPE(StartPlayer, engine::core::Behaviour) {}

}  // namespace game::levels
