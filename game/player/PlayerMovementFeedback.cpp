// What the player feels of speed and drama: camera shake, speed lines, footsteps, slow
// motion, the action meter, explosion hits and death.
#include <algorithm>

#include "common/Mathf.h"
#include "engine/core/World.h"
#include "engine/fx/CameraShaker.h"
#include "engine/physics/Collider.h"
#include "engine/physics/Rigidbody.h"
#include "engine/render/ParticleSystem.h"
#include "game/audio/AudioManager.h"
#include "game/player/Ease.h"
#include "game/player/PlayerMovement.h"

namespace game::player {

using common::Vec3;

namespace {

void PlaySound(const char* name) {
    if (auto* sounds = Audio::AudioManager::Instance) sounds->Play(name);
}

}  // namespace

void PlayerMovement::PlaySlideSounds() const {
    PlaySound("StartSlide");
    PlaySound("Slide");
}

void PlayerMovement::CameraShake() {
    // A constant speed rumble, not scaled by the camera-shake setting.
    const float magnitude = Speed() / 9;
    if (auto* shaker = engine::fx::CameraShaker::Main(world()))
        shaker->ShakeOnce(magnitude, magnitude * 0.1f, 0.25f, 0.2f);
    Invoke("CameraShake", 0.2f);
}

void PlayerMovement::SpeedLines() {
    if (!ps || !rb || !playerCam) return;
    const Vec3 v = rb->velocity();
    // Strongest when looking along the motion; none on the floor.
    const float angle = common::Angle(v, playerCam->forward());
    float rate = v.magnitude() / std::max(angle * 0.15f, 1.0f);
    if (grounded && !wallRunning) rate = 0;
    ps->rateOverTime = rate;
}

void PlayerMovement::FootSteps() {
    if (crouching || dead) return;
    if (!grounded && !wallRunning) return;
    distance += std::min(Speed(), 20.0f);
    if (distance > 300.0f / 1.2f) {
        if (auto* sounds = Audio::AudioManager::Instance) sounds->PlayFootStep();
        distance = 0;
    }
}

void PlayerMovement::Slowmo(float timescale, float length) {
    if (floor_->settings.live && !floor_->settings.slowmo) return;
    CancelInvoke("ResetSlowmo");
    desiredTimeScale = timescale;
    Invoke("ResetSlowmo", length);
    PlaySound("SlowmoStart");
}

void PlayerMovement::ResetSlowmo() {
    desiredTimeScale = 1;
    PlaySound("SlowmoEnd");
}

void PlayerMovement::UpdateActionMeter() {
    float target = 0.09f;
    const bool playing = floor_->run.playing;
    if (Speed() > 15 && !(dead && playing)) target = 1;
    Ease(actionMeter, target, vel, 0.7f, time().deltaTime);
}

void PlayerMovement::Explode() {
    exploded = true;
    Invoke("StopExplosion", 0.1f);
}

void PlayerMovement::KillPlayer() {
    // Dying is final: a second lava touch kills nobody again.
    if (dead || RunOver()) return;
    if (auto* shaker = engine::fx::CameraShaker::Main(world()))
        shaker->ShakeOnce(floor_->settings.CameraShakeScale() * 3, 2, 0.1f, 0.6f);
    SetCursorFree(true);
    // A level controller, where the level has one, shows the failed dialog; the death is
    // announced either way (the time-trial panels and stopwatch listen for it).
    if (auto* level = floor_->levelController.get()) level->levelFail_CompleteStatusEvent(false);
    dead = true;
    floor_->run.playerDead = true;
    floor_->run.paused = false;
    if (rb) rb->SetFreezeRotation(false);  // let the body topple
    if (playerCollider_) playerCollider_->SetMaterial(deadMat);
    if (IWeaponHand* hand = detectWeapons_.get()) hand->Throw(Vec3{});
    paused = false;
    ResetSlowmo();
    floor_->playerDied.Raise();
}

}  // namespace game::player
