/*
 * Spawns the explosion effect and then tells it whose it is; if nothing was spawned, or the copy
 * has no IExplosion, that mark is skipped.
 */
#include "game/combat/Explosive.h"

#include "engine/core/GameObject.h"
#include "game/core/IEffects.h"
#include "game/core/IExplosion.h"

namespace game::combat {

void SpawnExplosion(engine::core::World& world, common::Vec3 position, bool byPlayer) {
    engine::core::GameObject* copy = game::core::SpawnEffect(world, game::core::Effect::explosion, position);
    if (!copy) return;
    if (game::core::IExplosion* explosion = game::core::FindExplosion(*copy)) explosion->SetPlayer(byPlayer);
}

}  // namespace game::combat
