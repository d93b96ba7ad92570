#include "game/player/PlayerMovement.h"

#include "common/Mathf.h"
#include "common/Quat.h"
#include "engine/anim/Animator.h"
#include "engine/core/World.h"
#include "engine/input/Input.h"
#include "engine/physics/Collider.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/physics/Rigidbody.h"
#include "engine/render/LineRenderer.h"
#include "engine/render/ParticleSystem.h"
#include "game/player/Ease.h"
#include "engine/core/FieldCodecs.h"

namespace game::player {

using common::Quat;
using common::Vec3;
using engine::input::Input;
using engine::input::VirtualAxis;
using engine::input::VirtualButton;

PlayerMovement* PlayerMovement::Instance = nullptr;

// ---------------------------------------------------------------- lifecycle

void PlayerMovement::Awake() {
    Instance = this;
    rb = GetComponent<engine::physics::Rigidbody>();
    groundLayer_ = world().project().LayerIndex("Ground").value_or(-1);
    enemyLayer_ = world().project().LayerIndex("Enemy").value_or(-1);
    floor_ = &game::core::GameFloor::Of(world());
    floor_->player.Set(*this, *this);
    // Whatever an earlier player's run left (a won map, a death, a pause) is not ours.
    floor_->run.NewPlayer();
    settingsSub_ = floor_->settingsChanged.Listen([this](game::core::Setting which, const game::core::SettingsValues&) {
        if (which == game::core::Setting::Sensitivity) UpdateSensitivity();
    });
}

void PlayerMovement::Start() {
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
    UpdateSensitivity();
}

void PlayerMovement::OnDestroy() {
    if (Instance == this) Instance = nullptr;
    if (floor_) floor_->player.Clear(*this);
    settingsSub_.Reset();
}

void PlayerMovement::Update() {
    UpdateActionMeter();
    MyInput();
    UpdateTimescale();
    if (dead || RunOver() || paused) return;
    Look();
    DrawGrabbing();
    if (transform().position().y < -200) KillPlayer();
}

void PlayerMovement::FixedUpdate() {
    if (dead || RunOver() || paused) return;
    Movement();
}

void PlayerMovement::LateUpdate() {
    // The run being over does not stop these: a won map keeps the wall-run forces.
    if (dead || paused) return;
    DrawGrabbing();
    WallRunning();
}

void PlayerMovement::SetCursorFree(bool free) const {
    if (auto* input = world().Get<Input>()) {
        input->SetCursorLocked(!free);
        input->SetCursorVisible(free);
    }
}

bool PlayerMovement::RunOver() const { return floor_->run.done || floor_->run.levelOver; }

float PlayerMovement::Speed() const { return rb ? rb->velocity().magnitude() : 0.0f; }

// ---------------------------------------------------------------- input and looking

void PlayerMovement::MyInput() {
    if (dead || RunOver()) return;
    auto* input = world().Get<Input>();
    if (!input) return;
    x = input->GetAxisRaw(VirtualAxis::Horizontal);
    y = input->GetAxisRaw(VirtualAxis::Vertical);
    if (anim) anim->SetFloat("run", y);
    jumping = input->GetButton(VirtualButton::Jump);
    crouching = input->GetButton(VirtualButton::Crouch);

    // A level controller owns the pause in a level run (its pause screen pauses us).
    if (input->GetButtonDown(VirtualButton::Cancel) && !floor_->levelController) Pause();
    if (paused) return;

    if (input->GetButtonDown(VirtualButton::Crouch)) StartCrouch();
    if (input->GetButtonUp(VirtualButton::Crouch)) StopCrouch();

    IWeaponHand* hand = detectWeapons_.get();
    if (input->GetButton(VirtualButton::Fire1)) {
        if (hand && hand->HasGun()) hand->Shoot(HitPoint());
        else GrabObject();
    }
    if (input->GetButtonUp(VirtualButton::Fire1)) {
        if (hand) hand->StopUse();
        if (IGrabTool* grab = grabTool_.get(); grab && grab->IsGrabbing()) grab->StopGrab();
    }
    if (!hand) return;
    if (input->GetButtonDown(VirtualButton::Pickup)) hand->Pickup();
    if (input->GetButtonDown(VirtualButton::Drop)) {
        const engine::core::Transform* socket = hand->weaponPos();
        const Vec3 from = socket ? socket->position() : transform().position();
        hand->Throw((HitPoint() - from).normalized());
    }
}

void PlayerMovement::Look() {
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

void PlayerMovement::Pause() {
    if (dead) return;
    paused = !paused;
    floor_->run.paused = paused;
    world().time().SetTimeScale(paused ? 0.0f : 1.0f);
    SetCursorFree(paused);
    floor_->pauseToggled.Raise(paused);
}

void PlayerMovement::UpdateTimescale() {
    // A level run that has ended still eases out of the finish's slow motion; its failed
    // screen pauses the player to hold its own time scale.
    if (floor_->run.done || paused || dead) return;
    float scale = world().time().timeScale;
    Ease(scale, desiredTimeScale, timeScaleVel, 0.15f, time().deltaTime);
    world().time().SetTimeScale(scale);
}

void PlayerMovement::UpdateSensitivity() {
    if (floor_->settings.live) sensMultiplier = floor_->settings.sensitivity;
}

// ---------------------------------------------------------------- the hand and the grab tool

void PlayerMovement::DrawGrabbing() {
    if (IGrabTool* grab = grabTool_.get()) grab->DrawGrabbing();
}

void PlayerMovement::GrabObject() {
    if (IGrabTool* grab = grabTool_.get()) grab->GrabObject();
}

Vec3 PlayerMovement::HitPoint() {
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

Vec3 PlayerMovement::GetGrapplePoint() const {
    const IWeaponHand* hand = detectWeapons_.get();
    return hand ? hand->GetGrapplerPoint() : Vec3{};
}

float PlayerMovement::GetRecoil() const {
    const IWeaponHand* hand = detectWeapons_.get();
    return hand ? hand->GetRecoil() : 0.0f;
}

bool PlayerMovement::HasGun() const {
    const IWeaponHand* hand = detectWeapons_.get();
    return hand && hand->HasGun();
}

void PlayerMovement::Respawn() {
    if (IWeaponHand* hand = detectWeapons_.get()) hand->StopUse();
}

Vec3 PlayerMovement::GetVelocity() const { return rb ? rb->velocity() : Vec3{}; }

float PlayerMovement::GetFallSpeed() const { return GetVelocity().y; }

KINETIC_TYPE(PlayerMovement, engine::core::Behaviour) {
    t.field("moveSpeed", &PlayerMovement::moveSpeed);
    t.field("walkSpeed", &PlayerMovement::walkSpeed);
    t.field("runSpeed", &PlayerMovement::runSpeed);
    t.field("jumpCooldown", &PlayerMovement::jumpCooldown);
    t.field("jumpForce", &PlayerMovement::jumpForce);
    t.field("spawnWeapon", &PlayerMovement::spawnWeapon);
    t.field("deadMat", &PlayerMovement::deadMat);
    t.field("playerCam", &PlayerMovement::playerCam);
    t.field("orientation", &PlayerMovement::orientation);
    t.field("gun", &PlayerMovement::gun);
    t.field("rb", &PlayerMovement::rb);
    t.field("grounded", &PlayerMovement::grounded);
    t.field("groundChecker", &PlayerMovement::groundChecker);
    t.field("whatIsGround", &PlayerMovement::whatIsGround);
    t.field("whatIsWallrunnable", &PlayerMovement::whatIsWallrunnable);
    t.field("lr", &PlayerMovement::lr);
    t.field("ps", &PlayerMovement::ps);
    t.field("exploded", &PlayerMovement::exploded);
    t.field("paused", &PlayerMovement::paused);
    t.readonly<bool>("dead", &PlayerMovement::IsDead);
    t.field("whatIsGrabbable", &PlayerMovement::whatIsGrabbable);
    t.field("whatIsHittable", &PlayerMovement::whatIsHittable);
    t.field("anim", &PlayerMovement::anim);

    t.op("UpdateSensitivity", &PlayerMovement::UpdateSensitivity);
    t.op("Pause", &PlayerMovement::Pause);
    t.op("Explode", &PlayerMovement::Explode);
    t.op("KillPlayer", &PlayerMovement::KillPlayer);
    t.op("Respawn", &PlayerMovement::Respawn);
    t.op("ResetJump", &PlayerMovement::ResetJump);
    t.op("StopGrounded", &PlayerMovement::StopGrounded);
    t.op("StopWall", &PlayerMovement::StopWall);
    t.op("StopSurf", &PlayerMovement::StopSurf);
    t.op("CancelWallrun", &PlayerMovement::CancelWallrun);
    t.op("GetReadyToWallrun", &PlayerMovement::GetReadyToWallrun);
    t.op("CameraShake", &PlayerMovement::CameraShake);
    t.op("StopExplosion", &PlayerMovement::StopExplosion);
    t.op("ResetSlowmo", &PlayerMovement::ResetSlowmo);
}

}  // namespace game::player
