#pragma once
#include "engine/core/Behaviour.h"
#include "game/core/IExplosion.h"

namespace game::world {

// The blast of the explosion template. Its trigger volume (on the same object) is the
// blast radius: when spawned it shakes the camera by the player's distance, and every
// shape that then enters the volume is handled once: an enemy's "Torso" kills that
// enemy, any other shape with a body of its own is thrown and spun, and the player is
// told it was caught in a blast.
class Explosion final : public engine::core::Behaviour, public game::core::IExplosion {
public:
    // The blast counts as the player's: each enemy it kills starts the player's slow motion.
    bool player = false;

    void SetPlayer(bool on) override { player = on; }

    // The shake magnitude at `distance` units from the player, with shake setting
    // `cameraShake` (1 on, 0 off): 200 / d, nothing beyond 100 units; distances below 1
    // count as 1, so a blast at the player's feet shakes as hard as one a unit away.
    static float ShakeMagnitude(float distance, float cameraShake);
    // The push on a body `distance` units from the centre: 90 within 5 units, 450 / d beyond.
    static float PushImpulse(float distance);

    void Start() override;
    void OnTriggerEnter(engine::physics::Collider& other) override;
};

}  // namespace game::world
