#include "game/player/PlayerBody.h"

#include <algorithm>
#include <cmath>

#include "common/Mathf.h"
#include "common/Quat.h"
#include "engine/core/FieldCodecs.h"
#include "engine/core/World.h"
#include "engine/fx/CameraShaker.h"
#include "engine/input/Input.h"
#include "engine/physics/Collider.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/physics/Rigidbody.h"
#include "engine/render/LineRenderer.h"
#include "engine/render/ParticleSystem.h"
#include "game/audio/AudioManager.h"
#include "game/player/Ease.h"
#include "game/player/LookRelative.h"

namespace game::player {

using common::Quat;
using common::Vec2;
using common::Vec3;
using engine::input::Input;
using engine::input::VirtualAxis;

namespace {

void PlaySound(const char* name) {
    if (auto* sounds = Audio::AudioManager::Instance) sounds->Play(name);
}

}  // namespace

// ---------------------------------------------------------------- lifecycle

void PlayerBody::Register() {
    rb = GetComponent<engine::physics::Rigidbody>();
    groundLayer_ = world().project().LayerIndex("Ground").value_or(-1);
    enemyLayer_ = world().project().LayerIndex("Enemy").value_or(-1);
    floor_ = &game::core::GameFloor::Of(world());
    floor_->player.Set(*this, *this);
    // Whatever an earlier player's run left (a won map, a death, a pause) is not ours.
    floor_->run.NewPlayer();
}

void PlayerBody::StartBody() {
    playerCollider_ = GetComponent<engine::physics::Collider>();
    for (engine::core::Component* c : gameObject().GetComponentsInChildren<engine::core::Component>(true)) {
        if (auto* hand = dynamic_cast<IWeaponHand*>(c)) detectWeapons_.SetIfEmpty(*c, *hand);
        if (auto* grab = dynamic_cast<IGrabTool*>(c)) grabTool_.SetIfEmpty(*c, *grab);
    }
    SetCursorFree(false);
    readyToJump = true;
    wallNormalVector = Vec3::up();
    CameraShake();
    // The start weapon only makes sense in a hand.
    if (IWeaponHand* hand = detectWeapons_.get(); hand && spawnWeapon)
        if (auto* weapon = world().Instantiate(spawnWeapon, transform().position(), Quat::identity()))
            hand->ForcePickup(*weapon);
    CopySensitivity();
}

void PlayerBody::OnDestroy() {
    if (floor_) floor_->player.Clear(*this);
}

void PlayerBody::FrameCycle() {
    MyInput();
    UpdateTimescale();
    if (Blocked()) return;
    Look();
    DrawGrabbing();
    if (transform().position().y < -200) KillPlayer();
}

void PlayerBody::SetCursorFree(bool free) const {
    if (auto* input = world().Get<Input>()) {
        input->SetCursorLocked(!free);
        input->SetCursorVisible(free);
    }
}

bool PlayerBody::RunOver() const { return floor_->run.done || floor_->run.levelOver; }

float PlayerBody::Speed() const { return rb ? rb->velocity().magnitude() : 0.0f; }

// ---------------------------------------------------------------- input and looking

void PlayerBody::UseHands(bool fireHeld, bool fireUp, bool pickupDown, bool dropDown) {
    IWeaponHand* hand = detectWeapons_.get();
    if (fireHeld) {
        if (hand && hand->HasGun()) hand->Shoot(HitPoint());
        else GrabObject();
    }
    if (fireUp) {
        if (hand) hand->StopUse();
        if (IGrabTool* grab = grabTool_.get(); grab && grab->IsGrabbing()) grab->StopGrab();
    }
    if (!hand) return;
    if (pickupDown) hand->Pickup();
    if (dropDown) {
        const engine::core::Transform* socket = hand->weaponPos();
        const Vec3 from = socket ? socket->position() : transform().position();
        hand->Throw((HitPoint() - from).normalized());
    }
}

void PlayerBody::CrouchInput(bool down, bool up) {
    if (down) StartCrouch();
    if (up) StopCrouch();
}

void PlayerBody::Look() {
    if (!playerCam || !orientation) return;
    // The fixed step, not the frame time: one frame's turn is the same at any frame
    // rate and in slow motion.
    const float scale = sensitivity * time().fixedDeltaTime * sensMultiplier;
    const auto* input = world().Get<Input>();
    const float mouseX = input ? input->GetAxis(VirtualAxis::MouseX) * scale : 0.0f;
    const float mouseY = input ? input->GetAxis(VirtualAxis::MouseY) * scale : 0.0f;

    desiredX = playerCam->localEulerAngles().y + mouseX;
    xRotation = common::Clamp(xRotation - mouseY, -90.0f, 90.0f);

    FindWallRunRotation();
    Ease(actualWallRotation, wallRunRotation, wallRotationVel, 0.2f, time().deltaTime);

    playerCam->SetLocalRotation(Quat::fromEuler(xRotation, desiredX, actualWallRotation));
    orientation->SetLocalRotation(Quat::fromEuler(0, desiredX, 0));
}

void PlayerBody::FindWallRunRotation() {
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
}

void PlayerBody::Pause() {
    if (dead) return;
    paused = !paused;
    floor_->run.paused = paused;
    world().time().SetTimeScale(paused ? 0.0f : 1.0f);
    SetCursorFree(paused);
    floor_->pauseToggled.Raise(paused);
}

void PlayerBody::UpdateTimescale() {
    // A level run that has ended still eases out of the finish's slow motion; its failed
    // screen pauses the player to hold its own time scale.
    if (floor_->run.done || paused || dead) return;
    float scale = world().time().timeScale;
    Ease(scale, desiredTimeScale, timeScaleVel, 0.15f, time().deltaTime);
    world().time().SetTimeScale(scale);
}

void PlayerBody::CopySensitivity() {
    if (floor_->settings.live) sensMultiplier = floor_->settings.sensitivity;
}

// ---------------------------------------------------------------- the hand and the grab tool

void PlayerBody::DrawGrabbing() {
    if (IGrabTool* grab = grabTool_.get()) grab->DrawGrabbing();
}

void PlayerBody::GrabObject() {
    if (IGrabTool* grab = grabTool_.get()) grab->GrabObject();
}

Vec3 PlayerBody::HitPoint() {
    if (!playerCam) return transform().position();
    const Vec3 origin = playerCam->position();
    const Vec3 forward = playerCam->forward();
    auto* physics = world().Get<engine::physics::PhysicsWorld>();
    if (!physics) return origin + forward * 100.0f;
    // The query's own order, unsorted: an enemy anywhere along the ray wins, so a shot
    // at an enemy behind a thin prop still goes to the enemy.
    const std::vector<engine::physics::RaycastHit> hits =
        physics->RaycastAll(origin, forward, engine::physics::PhysicsWorld::kInfinity, whatIsHittable);
    if (hits.empty()) return origin + forward * 100.0f;
    for (const auto& hit : hits)
        if (hit.gameObject().layer() == enemyLayer_) return hit.point;
    return hits.front().point;
}

Vec3 PlayerBody::GetGrapplePoint() const {
    const IWeaponHand* hand = detectWeapons_.get();
    return hand ? hand->GetGrapplerPoint() : Vec3{};
}

float PlayerBody::GetRecoil() const {
    const IWeaponHand* hand = detectWeapons_.get();
    return hand ? hand->GetRecoil() : 0.0f;
}

bool PlayerBody::HasGun() const {
    const IWeaponHand* hand = detectWeapons_.get();
    return hand && hand->HasGun();
}

void PlayerBody::Respawn() {
    if (IWeaponHand* hand = detectWeapons_.get()) hand->StopUse();
}

Vec3 PlayerBody::GetVelocity() const { return rb ? rb->velocity() : Vec3{}; }

float PlayerBody::GetFallSpeed() const { return GetVelocity().y; }

Vec2 PlayerBody::FindVelRelativeToLook() const {
    if (!rb || !orientation) return {};
    return VelocityRelativeToLook(rb->velocity(), orientation->eulerAngles().y);
}

// ---------------------------------------------------------------- crouching and walls

void PlayerBody::StartCrouch() {
    transform().SetLocalScale({1, 0.5f, 1});
    transform().SetPosition(transform().position() - Vec3{0, 0.5f, 0});
    if (rb && orientation && rb->velocity().magnitude() > 0.1f && grounded) {
        rb->AddForce(orientation->forward() * 400.0f);
        PlaySlideSounds();
    }
}

void PlayerBody::StopCrouch() {
    // No headroom test: standing up under a low ceiling pushes into it.
    transform().SetLocalScale({1, 1.5f, 1});
    transform().SetPosition(transform().position() + Vec3{0, 0.5f, 0});
}

void PlayerBody::PressIntoWall(float moveSpeed) {
    rb->AddForce(-wallNormalVector * (time().deltaTime * moveSpeed));  // the rendered frame's time
}

void PlayerBody::Brake(float inputX, float inputY, Vec2 mag, const BrakeRules& r) {
    const float dt = time().deltaTime;
    const Vec3 v = rb->velocity();

    if (crouching) {
        // Friction brakes and never reverses the motion: where its push would take more
        // than the whole velocity this step, it stops the body instead, so a crouch at rest
        // does not turn the solver's last-bit noise (sideways on some CPUs) into a kick.
        const float push = r.moveSpeed * dt * r.slideFriction;
        if (v.magnitude() * rb->mass() <= push * dt) rb->AddForce(-v, engine::physics::ForceMode::VelocityChange);
        else rb->AddForce(-v.normalized() * push);
        return;
    }

    if (r.axisDue(mag.x, inputX))
        rb->AddForce(orientation->right() * (r.moveSpeed * dt * -mag.x * r.counterFactor));
    if (r.axisDue(mag.y, inputY))
        rb->AddForce(orientation->forward() * (r.moveSpeed * dt * -mag.y * r.counterFactor));

    // Horizontal speed cap. The unit vector keeps the vertical part, so a capped body that
    // also moves up or down ends up horizontally slower than the cap.
    if (std::sqrt(v.x * v.x + v.z * v.z) > r.speedCap) {
        const Vec3 n = v.normalized() * r.speedCap;
        rb->SetVelocity({n.x, v.y, n.z});
    }
}

void PlayerBody::PushByInput(Vec2 mag, float limit, float moveSpeed, float multiplier, float forwardMultiplier) {
    if ((x > 0 && mag.x > limit) || (x < 0 && mag.x < -limit)) x = 0;
    if ((y > 0 && mag.y > limit) || (y < 0 && mag.y < -limit)) y = 0;
    const float dt = time().deltaTime;
    rb->AddForce(orientation->forward() * (y * moveSpeed * dt * multiplier * forwardMultiplier));
    rb->AddForce(orientation->right() * (x * moveSpeed * dt * multiplier));
}

void PlayerBody::KillEnemy(const engine::core::Collision& other) {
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

// ---------------------------------------------------------------- feedback

void PlayerBody::PlaySlideSounds() const {
    PlaySound("StartSlide");
    PlaySound("Slide");
}

void PlayerBody::ShakeOnce(float magnitude, float roughness, float fadeIn, float fadeOut) const {
    if (auto* shaker = engine::fx::CameraShaker::Main(world())) shaker->ShakeOnce(magnitude, roughness, fadeIn, fadeOut);
}

void PlayerBody::CameraShake() {
    // A constant speed rumble, not scaled by the camera-shake setting.
    const float magnitude = Speed() / 9;
    ShakeOnce(magnitude, magnitude * 0.1f, 0.25f, 0.2f);
    Invoke("CameraShake", 0.2f);
}

void PlayerBody::SpeedLines() {
    if (!ps || !rb || !playerCam) return;
    const Vec3 v = rb->velocity();
    // Strongest when looking along the motion; none on the floor.
    const float angle = common::Angle(v, playerCam->forward());
    float rate = v.magnitude() / std::max(angle * 0.15f, 1.0f);
    if (grounded && !wallRunning) rate = 0;
    ps->rateOverTime = rate;
}

void PlayerBody::FootSteps() {
    if (crouching || dead) return;
    if (!grounded && !wallRunning) return;
    distance += std::min(Speed(), 20.0f);
    if (distance > 300.0f / 1.2f) {
        if (auto* sounds = Audio::AudioManager::Instance) sounds->PlayFootStep();
        distance = 0;
    }
}

void PlayerBody::Slowmo(float timescale, float length) {
    if (!SlowmoAllowed()) return;
    CancelInvoke("ResetSlowmo");
    desiredTimeScale = timescale;
    Invoke("ResetSlowmo", length);
    PlaySound("SlowmoStart");
}

void PlayerBody::ResetSlowmo() {
    desiredTimeScale = 1;
    PlaySound("SlowmoEnd");
}

void PlayerBody::KillPlayer() {
    // Dying is final: a second lava touch kills nobody again.
    if (dead || RunOver()) return;
    ShakeOnce(floor_->settings.CameraShakeScale() * 3, 2, 0.1f, 0.6f);
    SetCursorFree(true);
    OnDeath();
    dead = true;
    floor_->run.playerDead = true;
    floor_->run.paused = false;
    if (rb) rb->SetFreezeRotation(false);  // let the body topple
    if (playerCollider_) playerCollider_->SetMaterial(deadMat);
    if (IWeaponHand* hand = detectWeapons_.get()) hand->Throw(Vec3{});
    paused = false;
    ResetSlowmo();
    // The time-trial panels and stopwatch listen for this.
    floor_->playerDied.Raise();
}

KINETIC_TYPE(PlayerBody, engine::core::Behaviour) {
    t.field("spawnWeapon", &PlayerBody::spawnWeapon);
    t.field("deadMat", &PlayerBody::deadMat);
    t.field("playerCam", &PlayerBody::playerCam);
    t.field("orientation", &PlayerBody::orientation);
    t.field("gun", &PlayerBody::gun);
    t.field("rb", &PlayerBody::rb);
    t.field("grounded", &PlayerBody::grounded);
    t.field("groundChecker", &PlayerBody::groundChecker);
    t.field("whatIsGround", &PlayerBody::whatIsGround);
    t.field("lr", &PlayerBody::lr);
    t.field("ps", &PlayerBody::ps);
    t.field("paused", &PlayerBody::paused);
    t.readonly<bool>("dead", &PlayerBody::IsDead);
    t.field("whatIsGrabbable", &PlayerBody::whatIsGrabbable);
    t.field("whatIsHittable", &PlayerBody::whatIsHittable);

    t.op("Pause", &PlayerBody::Pause);
    t.op("KillPlayer", &PlayerBody::KillPlayer);
    t.op("Respawn", &PlayerBody::Respawn);
    t.op("CameraShake", &PlayerBody::CameraShake);
    t.op("ResetSlowmo", &PlayerBody::ResetSlowmo);
}

}  // namespace game::player
