#pragma once
#include "common/Vec2.h"
#include "common/Vec3.h"

namespace engine::core {
class GameObject;
class Transform;
}  // namespace engine::core
namespace engine::physics {
class Collider;
class Rigidbody;
}  // namespace engine::physics

namespace game::core {

// The live player body, as the rest of the game reaches it: explosions and breaking
// glass ask for slow motion and push it, lava kills it, respawn zones move it, the hand
// and the grappler aim from its camera, enemies look for it. A player controller serves
// it through GameFloor::player while it lives.
class IPlayer {
public:
    virtual ~IPlayer() = default;

    virtual engine::core::GameObject& playerObject() = 0;
    virtual bool IsDead() const = 0;
    virtual bool IsGrounded() const = 0;
    virtual bool IsCrouching() const = 0;
    // Dies: the level flow takes over (final).
    virtual void KillPlayer() = 0;
    // Pauses a running player or resumes a paused one (a dead one does neither).
    virtual void Pause() = 0;
    // A respawn zone moved the body: stop using the held pickup.
    virtual void Respawn() = 0;
    // Eases the game into `timescale` for `length` seconds of game time (if the
    // settings allow slow motion).
    virtual void Slowmo(float timescale, float length) = 0;
    // An explosion reached the player: no ground braking for a moment.
    virtual void Explode() = 0;
    virtual engine::physics::Rigidbody* GetRb() const = 0;
    virtual engine::physics::Collider* GetPlayerCollider() const = 0;
    // The camera pivot (pitch, yaw and roll); the aim ray starts here.
    virtual engine::core::Transform* GetPlayerCamTransform() const = 0;
    virtual common::Vec3 GetVelocity() const = 0;
    // The action meter as a low-pass cutoff in Hz.
    virtual float GetActionMeter() const = 0;
    // The world point the camera aims at.
    virtual common::Vec3 HitPoint() = 0;
    virtual bool HasGun() const = 0;
    // What the held-gun rig follows: the velocity split along the look axes (x sideways,
    // y forward), the vertical speed, the held pickup's recoil (0 with an empty hand) and
    // the grappling hook's anchor (zero unless a grappler is held and attached). A body
    // without a hand or a look of its own (a stand-in) gives zero.
    virtual common::Vec2 FindVelRelativeToLook() const { return {}; }
    virtual float GetFallSpeed() const { return 0; }
    virtual float GetRecoil() const { return 0; }
    virtual common::Vec3 GetGrapplePoint() const { return {}; }
};

}  // namespace game::core
