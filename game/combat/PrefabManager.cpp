/*
 * Maps effect kinds to the prefabs set on this component and offers itself to the world's game
 * floor as the effect registry. SpawnEffect fetches the registry there, asks Template for the
 * prefab and makes the copy. Awake has to run before a spawn can find these templates.
 */
#include "game/combat/PrefabManager.h"

#include "engine/core/FieldCodecs.h"
#include "game/core/GameFloor.h"

namespace game::combat {

using game::core::Effect;

const engine::core::Prefab* PrefabManager::Template(Effect which) const {
    switch (which) {
        // The address is returned even when the prefab field is empty; SpawnEffect tests the
        // prefab itself and then spawns nothing.
        case Effect::blood: return &blood;
        case Effect::bulletDestroy: return &bulletDestroy;
        case Effect::muzzle: return &muzzle;
        case Effect::explosion: return &explosion;
        case Effect::bulletHitAudio: return &bulletHitAudio;
        case Effect::enemyHitAudio: return &enemyHitAudio;
        case Effect::gunShotAudio: return &gunShotAudio;
        case Effect::objectImpactAudio: return &objectImpactAudio;
        case Effect::thumpAudio: return &thumpAudio;
        case Effect::destructionAudio: return &destructionAudio;
    }
    // Reached only by a value outside the listed kinds; SpawnEffect takes null as no effect.
    return nullptr;
}

void PrefabManager::Awake() {
    Instance = this;
    game::core::GameFloor::Of(world()).effects.Set(*this, *this);
}

void PrefabManager::OnDestroy() {
    // Withdraws this registry from the floor, which belongs to the world and not to this
    // component.
    game::core::GameFloor::Of(world()).effects.Clear(*this);
    // The registry lasts as long as its scene; a later scene brings its own.
    if (Instance == this) Instance = nullptr;
}

KINETIC_TYPE(PrefabManager, engine::core::Behaviour) {
    t.field("blood", &PrefabManager::blood);
    t.field("bulletDestroy", &PrefabManager::bulletDestroy);
    t.field("muzzle", &PrefabManager::muzzle);
    t.field("explosion", &PrefabManager::explosion);
    t.field("bulletHitAudio", &PrefabManager::bulletHitAudio);
    t.field("enemyHitAudio", &PrefabManager::enemyHitAudio);
    t.field("gunShotAudio", &PrefabManager::gunShotAudio);
    t.field("objectImpactAudio", &PrefabManager::objectImpactAudio);
    t.field("thumpAudio", &PrefabManager::thumpAudio);
    t.field("destructionAudio", &PrefabManager::destructionAudio);
}

}  // namespace game::combat
