#pragma once
#include "game/player/PlayerBody.h"

namespace engine::anim {
class Animator;
}

namespace game::player {

// The first-person player body: reads the input rig, turns the camera pivot, and drives
// the rigid body through force-based walking, jumps, the crouch-slide and wall running.
// Surface flags come from contact reports and fall back three physics steps after the
// last contact that renewed them (delayed calls by name). Speed feeds the camera shake,
// the speed lines, the footsteps and the action meter that opens the muffled audio.
//
// Run states: playing; paused (time scale 0, only the axes, held flags and "Cancel" are
// read); dead (final: no input, looking, movement, pausing or time-scale easing); run
// over (Game::done: no input, looking or movement, but the wall-run forces still act).
// A scene without a Game counts as "not done, not playing".
//
// What it shares with the older Movement lives in PlayerBody. It announces its pause
// and its death (a level controller, where the level has one, is handed the death). A
// contact that begins with an object on the "Enemy" layer kills that enemy (IKillable
// on its root) when the body slides or flies into it.
class PlayerMovement final : public PlayerBody {
public:
    // The live player; set when it is created, cleared when that one is removed. Other
    // game modules reach it through GameFloor::player (IPlayer).
    static PlayerMovement* Instance;

    // ---- scene fields ----
    float moveSpeed = 4500;     // force scale of walking, braking and the wall press
    float walkSpeed = 20;       // input cut-off limit and ground speed cap
    float runSpeed = 10;        // the limit while sprinting (nothing sets sprinting)
    float jumpCooldown = 0.25f; // seconds until the jump re-arms
    float jumpForce = 550;
    engine::core::LayerMask whatIsWallrunnable;  // not read here
    bool exploded = false;  // for 0.1 s after an explosion hit: no braking
    Ref<engine::anim::Animator> anim;         // gets "run" (float) and "jump" (bool)

    // ---- queries ----
    // The action meter as a low-pass cutoff in Hz (about 1980 at rest, 22000 at speed).
    float GetActionMeter() const override { return actionMeter * 22000.0f; }

    // Surface classes by the angle between world up and a contact normal.
    bool IsFloor(Vec3 normal) const;  // below maxSlopeAngle
    bool IsSurf(Vec3 normal) const;   // above maxSlopeAngle and below 89 degrees
    bool IsWall(Vec3 normal) const;   // within 0.1 degrees of vertical
    bool IsRoof(Vec3 normal) const { return normal.y == -1; }

    // ---- commands ----
    // Copies the settings' look sensitivity (kept when there is no settings state).
    void UpdateSensitivity() { CopySensitivity(); }
    // An explosion reached the player: no ground braking for 0.1 s.
    void Explode() override;

    // ---- delayed calls (scheduled by name) ----
    void ResetJump() { readyToJump = true; }
    void StopGrounded() { grounded = false; }
    void StopWall();
    void StopSurf() { surfing = false; }
    void CancelWallrun();
    void GetReadyToWallrun() { readyToWallrun = true; }
    void StopExplosion() { exploded = false; }

    // ---- engine callbacks ----
    void Awake() override;
    void Start() override;
    void Update() override;
    void FixedUpdate() override;
    void LateUpdate() override;
    void OnCollisionEnter(const engine::core::Collision& collision) override;
    void OnCollisionStay(const engine::core::Collision& collision) override;
    void OnDestroy() override;

private:
    friend struct PlayerMovementTestAccess;  // tests read and arrange the private state

    void MyInput() override;
    void FindWallRunRotation() override;
    bool SlowmoAllowed() const override { return !floor_->settings.live || floor_->settings.slowmo; }
    void OnDeath() override;
    void UpdateActionMeter();
    // Physics-step cycle.
    void Movement();
    void CounterMovement(float inputX, float inputY, Vec2 mag);
    void Jump();
    // Surfaces and wall running.
    void StartWallRun(Vec3 normal);
    void WallRunning();

    float slideSlowdown = 0.2f;
    bool cancelling = false;
    bool readyToWallrun = true;
    float wallRunGravity = 1;
    float maxSlopeAngle = 35;
    bool onWall = false;
    bool surfing = false;
    bool cancellingGrounded = false;
    bool cancellingWall = false;
    bool cancellingSurf = false;
    float actionMeter = 0;
    float vel = 0;  // smoothing velocity of actionMeter

    game::core::GameFloor::Event<game::core::Setting, const game::core::SettingsValues&>::Subscription settingsSub_;
};

}  // namespace game::player
