// Surface contacts and wall running: contact reports become the floor, steep-slope and
// wall flags, each kept alive by a delayed reset that every new contact postpones.
#include <cmath>

#include "common/Mathf.h"
#include "engine/anim/Animator.h"
#include "engine/core/World.h"
#include "engine/physics/Rigidbody.h"
#include "game/audio/AudioManager.h"
#include "game/player/PlayerMovement.h"

namespace game::player {

using common::Vec3;

namespace {

// Seconds a surface flag outlives its last contact: three physics steps.
float ResetDelay(const engine::core::Time& time) { return 3 * time.deltaTime; }

float SlopeAngle(Vec3 normal) { return common::Angle(Vec3::up(), normal); }

}  // namespace

bool PlayerMovement::IsFloor(Vec3 normal) const { return SlopeAngle(normal) < maxSlopeAngle; }

bool PlayerMovement::IsSurf(Vec3 normal) const {
    const float a = SlopeAngle(normal);
    return a > maxSlopeAngle && a < 89;
}

bool PlayerMovement::IsWall(Vec3 normal) const { return std::fabs(90 - SlopeAngle(normal)) < 0.1f; }

void PlayerMovement::OnCollisionStay(const engine::core::Collision& collision) {
    if (!collision.gameObject) return;
    const int layer = collision.gameObject->layer();
    if (!whatIsGround.Contains(layer)) return;

    for (const engine::core::ContactPoint& contact : collision.contacts) {
        const Vec3 normal = contact.normal;
        if (IsFloor(normal)) {
            wallRunning = false;
            if (!grounded && crouching) PlaySlideSounds();
            grounded = true;
            if (anim) anim->SetBool("jump", false);
            normalVector = normal;
            cancellingGrounded = false;
            CancelInvoke("StopGrounded");
        }
        if (IsWall(normal) && layer == groundLayer_) {
            if (!onWall) PlaySlideSounds();
            StartWallRun(normal);
            cancellingWall = false;
            onWall = true;
            CancelInvoke("StopWall");
        }
        if (IsSurf(normal)) {
            cancellingSurf = false;
            surfing = true;
            CancelInvoke("StopSurf");
        }
    }

    // Only the first report without a renewal schedules the reset; the flag is cleared
    // again by the next contact of its class, so after a reset nothing is rescheduled.
    const float delay = ResetDelay(time());
    if (!cancellingGrounded) {
        cancellingGrounded = true;
        Invoke("StopGrounded", delay);
    }
    if (!cancellingWall) {
        cancellingWall = true;
        Invoke("StopWall", delay);
    }
    if (!cancellingSurf) {
        cancellingSurf = true;
        Invoke("StopSurf", delay);
    }
}

void PlayerMovement::OnCollisionEnter(const engine::core::Collision& collision) {
    if (collision.gameObject && collision.gameObject->layer() == enemyLayer_) KillEnemy(collision);
}

void PlayerMovement::StopWall() {
    wallRunning = false;
    onWall = false;
}

void PlayerMovement::StartWallRun(Vec3 normal) {
    if (grounded || !readyToWallrun || !rb) return;
    wallNormalVector = normal;
    if (!wallRunning) {
        // Catch the fall and lift the body onto the wall.
        const Vec3 v = rb->velocity();
        rb->SetVelocity({v.x, 0, v.z});
        rb->AddForce(Vec3::up() * 20.0f, engine::physics::ForceMode::Impulse);
    }
    wallRunning = true;
}

void PlayerMovement::WallRunning() {
    if (!wallRunning || !rb) return;
    const float dt = time().deltaTime;  // the rendered frame's time
    PressIntoWall(moveSpeed);
    rb->AddForce(Vec3::up() * (dt * rb->mass() * 100 * wallRunGravity));
}

void PlayerMovement::FindWallRunRotation() {
    PlayerBody::FindWallRunRotation();
    if (!wallRunning || !playerCam || !readyToWallrun) return;
    // Peel off: facing away from the wall and pushing forward, or facing it and pulling
    // back, with no strafe, for 0.2 s.
    const bool noStrafe = std::fabs(x) < 0.1f;
    const float roll = std::fabs(wallRunRotation);
    if ((roll < 4 && y > 0 && noStrafe) || (roll > 22 && y < 0 && noStrafe)) {
        if (!cancelling) {
            cancelling = true;
            CancelInvoke("CancelWallrun");
            Invoke("CancelWallrun", 0.2f);
        }
    } else {
        cancelling = false;
        CancelInvoke("CancelWallrun");
    }
}

void PlayerMovement::CancelWallrun() {
    Log("cancelled");
    Invoke("GetReadyToWallrun", 0.1f);
    if (rb) rb->AddForce(wallNormalVector * 600.0f);
    readyToWallrun = false;
    if (auto* sounds = Audio::AudioManager::Instance) sounds->PlayLanding();
}

}  // namespace game::player
