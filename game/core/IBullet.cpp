/*
 * Finds the projectile by casting each component of the touched object in turn; the first match
 * wins.
 */
#include "game/core/IBullet.h"

#include "engine/core/GameObject.h"

namespace game::core {

IBullet* FindBullet(engine::core::GameObject& touched) {
    for (engine::core::Component* c : touched.GetComponents<engine::core::Component>())
        if (auto* b = dynamic_cast<IBullet*>(c)) return b;
    return nullptr;
}

}  // namespace game::core
