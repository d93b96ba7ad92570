#include "game/core/GameFloor.h"

#include "engine/core/GameObject.h"
#include "engine/core/Prefab.h"
#include "engine/core/World.h"

namespace game::core {

GameFloor& GameFloor::Of(engine::core::World& world) {
    if (auto* floor = world.Get<GameFloor>()) return *floor;
    return world.AddSubsystem<GameFloor>();
}

IKillable* FindKillable(engine::core::GameObject& touched) {
    engine::core::Transform& root = touched.transform().root();
    for (engine::core::Component* c : root.gameObject().GetComponents<engine::core::Component>())
        if (auto* k = dynamic_cast<IKillable*>(c)) return k;
    return nullptr;
}

engine::core::GameObject* SpawnEffect(engine::core::World& world, Effect which, common::Vec3 position) {
    IEffects* registry = GameFloor::Of(world).effects.get();
    const engine::core::Prefab* prefab = registry ? registry->Template(which) : nullptr;
    if (!prefab || !*prefab) return nullptr;
    return world.Instantiate(*prefab, position, common::Quat::identity());
}

}  // namespace game::core
