#include "game/core/GameFloor.h"

#include "engine/core/GameObject.h"
#include "engine/core/Prefab.h"
#include "engine/core/World.h"
#include "game/core/IBullet.h"
#include "game/core/IEnemyWeapon.h"
#include "game/core/IExplosion.h"

namespace game::core {

GameFloor& GameFloor::Of(engine::core::World& world) {
    if (auto* floor = world.Get<GameFloor>()) return *floor;
    return world.AddSubsystem<GameFloor>();
}

namespace {

// The first component of `components` that serves the contract I.
template <class I>
I* FirstServing(const std::vector<engine::core::Component*>& components) {
    for (engine::core::Component* c : components)
        if (auto* api = dynamic_cast<I*>(c)) return api;
    return nullptr;
}

}  // namespace

IKillable* FindKillable(engine::core::GameObject& touched) {
    return FirstServing<IKillable>(touched.transform().root().gameObject().GetComponents<engine::core::Component>());
}

IEnemyWeapon* FindEnemyWeapon(engine::core::GameObject& gun) {
    return FirstServing<IEnemyWeapon>(gun.GetComponents<engine::core::Component>());
}

IBullet* FindBullet(engine::core::GameObject& touched) {
    return FirstServing<IBullet>(touched.GetComponents<engine::core::Component>());
}

IExplosion* FindExplosion(engine::core::GameObject& spawned) {
    return FirstServing<IExplosion>(spawned.GetComponentsInChildren<engine::core::Component>(true));
}

engine::core::GameObject* SpawnEffect(engine::core::World& world, Effect which, common::Vec3 position) {
    IEffects* registry = GameFloor::Of(world).effects.get();
    const engine::core::Prefab* prefab = registry ? registry->Template(which) : nullptr;
    if (!prefab || !*prefab) return nullptr;
    return world.Instantiate(*prefab, position, common::Quat::identity());
}

}  // namespace game::core
