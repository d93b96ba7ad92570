/*
 * Ties the player body to the engine's callbacks and exposes its scene fields and delayed calls by
 * name. Input lands in shared members (x, y, jumping, crouching), which the physics step turns
 * into forces and the wall-run camera roll also reads. Awake publishes Instance and subscribes to
 * settings changes through floor_, and OnDestroy undoes both. Death is handed to the level
 * controller where there is one.
 */
#include "game/player/PlayerMovement.h"

#include "engine/anim/Animator.h"
#include "engine/core/FieldCodecs.h"
#include "engine/core/World.h"
#include "engine/input/Input.h"

namespace game::player {

using engine::input::Input;
using engine::input::VirtualAxis;
using engine::input::VirtualButton;

PlayerMovement* PlayerMovement::Instance = nullptr;

// ---------------------------------------------------------------- lifecycle

void PlayerMovement::Awake() {
    Instance = this;
    Register();
    // The callback captures this, so the subscription is held in settingsSub_ and must not outlive
    // the component; OnDestroy resets it.
    settingsSub_ = floor_->settingsChanged.Listen([this](game::core::Setting which, const game::core::SettingsValues&) {
        if (which == game::core::Setting::Sensitivity) UpdateSensitivity();
    });
}

void PlayerMovement::Start() { StartBody(); }

void PlayerMovement::OnDestroy() {
    // Clears the pointer only if it is still ours, so a newer player that has already replaced it
    // stays reachable.
    if (Instance == this) Instance = nullptr;
    PlayerBody::OnDestroy();
    settingsSub_.Reset();
}

void PlayerMovement::Update() {
    UpdateActionMeter();
    FrameCycle();
}

void PlayerMovement::FixedUpdate() {
    if (Blocked()) return;
    Movement();
}

void PlayerMovement::LateUpdate() {
    // The run being over does not stop these: a won map keeps the wall-run forces.
    if (dead || paused) return;
    DrawGrabbing();
    // Runs once per rendered frame and scales its lift by that frame's deltaTime, unlike Movement,
    // which works in fixed steps.
    WallRunning();
}

void PlayerMovement::OnDeath() {
    // A level controller, where the level has one, shows the failed dialog.
    if (auto* level = floor_->levelController.get()) level->levelFail_CompleteStatusEvent(false);
}

// ---------------------------------------------------------------- input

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
    // Comes after the Cancel check, so a paused player can still reach Pause(), while crouch and
    // hand actions are dropped.
    if (paused) return;

    CrouchInput(input->GetButtonDown(VirtualButton::Crouch), input->GetButtonUp(VirtualButton::Crouch));
    UseHands(input->GetButton(VirtualButton::Fire1), input->GetButtonUp(VirtualButton::Fire1),
             input->GetButtonDown(VirtualButton::Pickup), input->GetButtonDown(VirtualButton::Drop));
}

KINETIC_TYPE(PlayerMovement, PlayerBody) {
    t.field("moveSpeed", &PlayerMovement::moveSpeed);
    t.field("walkSpeed", &PlayerMovement::walkSpeed);
    t.field("runSpeed", &PlayerMovement::runSpeed);
    t.field("jumpCooldown", &PlayerMovement::jumpCooldown);
    t.field("jumpForce", &PlayerMovement::jumpForce);
    t.field("whatIsWallrunnable", &PlayerMovement::whatIsWallrunnable);
    t.field("exploded", &PlayerMovement::exploded);
    t.field("anim", &PlayerMovement::anim);

    t.op("UpdateSensitivity", &PlayerMovement::UpdateSensitivity);
    t.op("Explode", &PlayerMovement::Explode);
    // From here down, each name is also the string passed to Invoke, so rename the two together.
    t.op("ResetJump", &PlayerMovement::ResetJump);
    t.op("StopGrounded", &PlayerMovement::StopGrounded);
    t.op("StopWall", &PlayerMovement::StopWall);
    t.op("StopSurf", &PlayerMovement::StopSurf);
    t.op("CancelWallrun", &PlayerMovement::CancelWallrun);
    t.op("GetReadyToWallrun", &PlayerMovement::GetReadyToWallrun);
    t.op("StopExplosion", &PlayerMovement::StopExplosion);
}

}  // namespace game::player
