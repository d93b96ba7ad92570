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

void PlayerMovement::KillEnemy(const engine::core::Collision& other) {
    if (grounded && !crouching) return;  // walking into an enemy does nothing
    if (!rb) return;
    // The velocity the body came in with: the report's relative velocity is taken before
    // the contact slowed the body down.
    const Vec3 theirs = other.rigidbody ? other.rigidbody->velocity() : Vec3{};
    const Vec3 v = theirs - other.relativeVelocity;
    if (v.magnitude() < 3) return;
    game::core::IKillable* enemy = game::core::FindKillable(*other.gameObject);
    if (!enemy || enemy->IsDead()) return;
    if (!other.contacts.empty())
        game::core::SpawnEffect(world(), game::core::Effect::enemyHitAudio, other.contacts.front().point);
    const Vec3 dir = v.normalized();
    // A slide pushes with the body's momentum; a flying hit always with 250.
    const Vec3 push = grounded && crouching ? v * (1.2f * 34) : dir * 250.0f;
    rb->AddForce(dir * 2.0f, engine::physics::ForceMode::Impulse);  // the body keeps going
    enemy->Kill(push, dir * 2.0f);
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
    rb->AddForce(-wallNormalVector * (dt * moveSpeed));
    rb->AddForce(Vec3::up() * (dt * rb->mass() * 100 * wallRunGravity));
}

void PlayerMovement::FindWallRunRotation() {
    if (!wallRunning || !playerCam) {
        wallRunRotation = 0;
        return;
    }
    const float yaw = playerCam->eulerAngles().y;
    const float wall = common::SignedAngle(Vec3::forward(), wallNormalVector, Vec3::up());
    const float d = common::DeltaAngle(yaw, wall);
    // 15 degrees of roll per 90 degrees between the view and the wall normal: none when
    // looking straight off the wall, 15 along it, 30 into it.
    wallRunRotation = d / -90 * 15;

    if (!readyToWallrun) return;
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
