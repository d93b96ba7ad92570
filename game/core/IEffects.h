#pragma once
#include "common/Vec3.h"

namespace engine::core {
class GameObject;
class Prefab;
class World;
}  // namespace engine::core

namespace game::core {

// The short-lived effect templates of a play scene (sounds, explosions); copies remove
// themselves when done, and spawners keep no reference to them.
enum class Effect {
    blood,
    bulletDestroy,
    muzzle,
    explosion,
    bulletHitAudio,
    enemyHitAudio,
    gunShotAudio,
    objectImpactAudio,
    thumpAudio,
    destructionAudio,
};

// The scene's registry of effect templates.
class IEffects {
public:
    virtual ~IEffects() = default;
    // The template, or null when the scene left it empty.
    virtual const engine::core::Prefab* Template(Effect which) const = 0;
};

// A copy of the scene's `which` effect at `position`, no rotation, no parent; null
// (and nothing spawned) when the scene has no registry or left the template empty.
engine::core::GameObject* SpawnEffect(engine::core::World& world, Effect which, common::Vec3 position);

}  // namespace game::core
