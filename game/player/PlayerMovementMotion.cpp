// Ground movement, braking, jumps and the crouch-slide: one physics step of the body.
#include <cmath>

#include "common/Mathf.h"
#include "engine/anim/Animator.h"
#include "engine/core/World.h"
#include "engine/physics/Rigidbody.h"
#include "game/audio/AudioManager.h"
#include "game/player/PlayerMovement.h"

namespace game::player {

using common::Vec2;
using common::Vec3;

namespace {

constexpr float kExtraGravity = 10;
constexpr float kSlideHoldDown = 3000;
constexpr float kCounterMovement = 0.16f;
constexpr float kCounterThreshold = 0.01f;
constexpr float kReleasedInput = 0.05f;

// Braking along one look axis is due when the body drifts with the control released,
// or moves against the pushed direction.
bool NeedsBraking(float speed, float input) {
    return (std::fabs(speed) > kCounterThreshold && std::fabs(input) < kReleasedInput) ||
           (speed < -kCounterThreshold && input > 0) || (speed > kCounterThreshold && input < 0);
}

}  // namespace

void PlayerMovement::Movement() {
    if (dead || !rb || !orientation) return;
    const float dt = time().deltaTime;  // the fixed step here

    rb->AddForce(Vec3::down() * dt * kExtraGravity);
    const Vec2 mag = FindVelRelativeToLook();
    FootSteps();
    CounterMovement(x, y, mag);
    if (readyToJump && jumping) Jump();
    if (anim) anim->SetBool("jump", true);

    const float limit = sprinting ? runSpeed : walkSpeed;

    // Sliding: held down, braked only by slide friction, no steering.
    if (crouching && grounded && readyToJump) {
        rb->AddForce(Vec3::down() * dt * kSlideHoldDown);
        return;
    }

    float multiplier = 1, forwardMultiplier = 1;
    if (surfing) multiplier = 0.7f;
    else if (wallRunning) multiplier = 0.3f;
    else if (!grounded) multiplier = 0.5f;
    if (wallRunning || surfing) forwardMultiplier = 0.3f;
    else if (!grounded) forwardMultiplier = 0.5f;
    else if (crouching) forwardMultiplier = 0;

    PushByInput(mag, limit, moveSpeed, multiplier, forwardMultiplier);

    SpeedLines();
}

void PlayerMovement::CounterMovement(float inputX, float inputY, Vec2 mag) {
    // No braking in the air, while the jump is held, or just after an explosion hit.
    if (!grounded || jumping || exploded) return;
    Brake(inputX, inputY, mag, {moveSpeed, slideSlowdown, kCounterMovement, walkSpeed, NeedsBraking});
}

void PlayerMovement::Jump() {
    if (!(grounded || wallRunning || surfing) || !readyToJump) return;
    Log("jumping");
    const Vec3 entry = rb->velocity();
    readyToJump = false;

    rb->AddForce(Vec3::up() * (jumpForce * 1.5f));
    rb->AddForce(normalVector * (jumpForce * 0.5f));

    // The forces above act at the next step, so the velocity read here is still `entry`:
    // a slow or falling body loses its vertical speed, a rising one keeps half of it.
    const float vy = rb->velocity().y;
    if (vy < 0.5f) rb->SetVelocity({entry.x, 0, entry.z});
    else if (vy > 0) rb->SetVelocity({entry.x, entry.y / 2, entry.z});

    if (wallRunning) rb->AddForce(wallNormalVector * (jumpForce * 3));
    Invoke("ResetJump", jumpCooldown);
    wallRunning = false;
    if (auto* sounds = Audio::AudioManager::Instance) sounds->PlayJump();
}

}  // namespace game::player
