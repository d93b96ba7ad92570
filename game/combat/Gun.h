#pragma once
#include "common/Vec3.h"
#include "engine/core/Behaviour.h"
#include "engine/core/Object.h"

namespace engine::physics {
class Rigidbody;
}

namespace game::combat {

// The player's first-person weapon rig (the weapon socket sits below it): it lags the
// view's turns, sways with the body's speed, bobs while walking, kicks back on each
// player shot, and points at the grappling hook's anchor while attached. It freezes
// while the hand is empty.
class Gun final : public engine::core::Behaviour {
public:
    using Vec3 = common::Vec3;

    // The scene's rig, set before the first frame.
    static inline Gun* Instance = nullptr;

    float speed = 8;           // turn rate toward the target orientation
    float posSpeed = 0.075f;   // smooth time of the position
    float posOffset = 0.004f;  // sway per unit of player speed
    Vec3 defaultPos;           // rest position, taken before the first frame
    Vec3 posVel;
    engine::core::Ref<engine::physics::Rigidbody> rb;  // the player's body
    float rotationOffset = 0;  // turn-lag angle, degrees
    float rotVelY = 0;
    Vec3 prevRotation;         // the parent's Euler angles last frame
    Vec3 desiredBob;
    float xBob = 0.12f, yBob = 0.08f, zBob = 0.1f;
    float bobSpeed = 0.45f;

    // The kick of one player projectile.
    void Shoot();

    void Start() override;
    void Update() override;
    void OnDestroy() override;

private:
    void Bob();
};

}  // namespace game::combat
