#pragma once
#include "common/Vec2.h"
#include "common/Vec3.h"
#include "engine/core/Behaviour.h"
#include "engine/core/LayerMask.h"
#include "engine/core/Object.h"

namespace engine::physics {
class Rigidbody;
}

namespace game::player {

// An abstract rigid-body character that moves like the player without wall running,
// slopes, grabbing or feedback: a sphere ground check, look-relative braking (factor
// 0.2, no dead zone), a per-axis input cut-off and input forces. A subclass supplies the
// four hooks and writes the input axes `x` and `y`. The jump and crouch requests are
// the base's own and nothing sets them, so a subclass as declared moves and brakes but
// neither jumps nor slide-holds.
class Actor : public engine::core::Behaviour {
public:
    engine::core::Ref<engine::core::Transform> gunPosition;  // not read by the base
    engine::core::Ref<engine::core::Transform> orientation;  // yaw object: its axes are the move axes
    engine::core::Ref<engine::core::Transform> groundChecker;
    engine::core::LayerMask whatIsGround;

    bool IsGrounded() const { return grounded; }
    engine::physics::Rigidbody* GetRb() const { return rb.get(); }

    void Awake() override;
    void Update() override;
    void FixedUpdate() override;
    void LateUpdate() override;

    // Scheduled by name after a jump.
    void ResetJump() { readyToJump = true; }

protected:
    virtual void OnStart() = 0;
    virtual void Logic() = 0;
    virtual void RotateBody() = 0;
    virtual void Look() = 0;

    void CounterMovement(float inputX, float inputY, common::Vec2 mag);
    common::Vec2 FindVelRelativeToLook() const;

    float x = 0;  // strafe input, written by the subclass
    float y = 0;  // forward input, written by the subclass

private:
    friend struct ActorTestAccess;

    void Movement();
    void Jump();

    float xRotation = 0;  // for a subclass's look; not read here
    engine::core::Ref<engine::physics::Rigidbody> rb;
    float accelerationSpeed = 4500;
    float maxSpeed = 20;
    bool crouching = false;
    bool jumping = false;
    bool wallRunning = false;
    common::Vec3 wallNormalVector = common::Vec3::up();
    bool grounded = false;
    bool readyToJump = false;
    float jumpCooldown = 0.2f;
    float jumpForce = 500;
};

}  // namespace game::player
