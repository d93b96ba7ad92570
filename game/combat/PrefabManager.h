#pragma once
#include "engine/core/Behaviour.h"
#include "engine/core/Prefab.h"
#include "game/core/IEffects.h"

namespace game::combat {

// The play scene's effect templates. Spawners read them through the game floor
// (game::core::SpawnEffect) and keep no reference to the copies: each template removes
// itself when done. The registry created last serves; nothing clears it.
class PrefabManager final : public engine::core::Behaviour, public game::core::IEffects {
public:
    static inline PrefabManager* Instance = nullptr;

    engine::core::Prefab blood;
    engine::core::Prefab bulletDestroy;
    engine::core::Prefab muzzle;
    engine::core::Prefab explosion;
    engine::core::Prefab bulletHitAudio;
    engine::core::Prefab enemyHitAudio;
    engine::core::Prefab gunShotAudio;
    engine::core::Prefab objectImpactAudio;
    engine::core::Prefab thumpAudio;
    engine::core::Prefab destructionAudio;

    const engine::core::Prefab* Template(game::core::Effect which) const override;

    void Awake() override;
    void OnDestroy() override;
};

}  // namespace game::combat
