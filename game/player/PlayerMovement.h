#pragma once
#include "common/Vec2.h"
#include "common/Vec3.h"
#include "engine/core/Behaviour.h"
#include "engine/core/Prefab.h"
#include "engine/core/Reflection.h"
#include "engine/physics/PhysicMaterial.h"
#include "game/core/GameFloor.h"
#include "game/core/IGrabTool.h"
#include "game/core/IPlayer.h"
#include "game/core/IWeaponHand.h"

namespace engine::anim {
class Animator;
}
namespace engine::physics {
class Collider;
class Rigidbody;
}  // namespace engine::physics
namespace engine::render {
class LineRenderer;
class ParticleSystem;
}  // namespace engine::render

namespace game::player {

using game::core::IGrabTool;
using game::core::IWeaponHand;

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
// It meets the rest of the game through the game floor (game/core): it serves IPlayer
// while it lives, reads the run state and the live settings, announces its pause and
// its death (a level controller, where the level has one, is handed the death), and
// uses the weapon hand (IWeaponHand) and the grab tool (IGrabTool) found at Start among
// the player object's descendants, only when present. A contact that begins with an
// object on the "Enemy" layer kills that enemy (IKillable on its root) when the body
// slides or flies into it.
class PlayerMovement final : public engine::core::Behaviour, public game::core::IPlayer {
public:
    using Vec2 = common::Vec2;
    using Vec3 = common::Vec3;
    template <class T>
    using Ref = engine::core::Ref<T>;

    // The live player; set when it is created, cleared when that one is removed. Other
    // game modules reach it through GameFloor::player (IPlayer).
    static PlayerMovement* Instance;

    // ---- scene fields ----
    float moveSpeed = 4500;     // force scale of walking, braking and the wall press
    float walkSpeed = 20;       // input cut-off limit and ground speed cap
    float runSpeed = 10;        // the limit while sprinting (nothing sets sprinting)
    float jumpCooldown = 0.25f; // seconds until the jump re-arms
    float jumpForce = 550;
    engine::core::Prefab spawnWeapon;         // spawned into the hand at Start
    engine::physics::PhysicMaterial deadMat;  // put on the body's collider at death
    Ref<engine::core::Transform> playerCam;   // camera pivot: pitch, yaw and roll
    Ref<engine::core::Transform> orientation; // yaw-only; its axes are the move axes
    Ref<engine::core::Transform> gun;         // weapon holder (not read here)
    Ref<engine::physics::Rigidbody> rb;       // replaced by the object's own body at creation
    bool grounded = false;                    // standing on a floor (contact-driven)
    Ref<engine::core::Transform> groundChecker;  // not read here
    engine::core::LayerMask whatIsGround;        // layers whose contacts count as surfaces
    engine::core::LayerMask whatIsWallrunnable;  // not read here
    Ref<engine::render::LineRenderer> lr;        // grapple line (drawn by the grappler)
    Ref<engine::render::ParticleSystem> ps;      // speed lines
    bool exploded = false;  // for 0.1 s after an explosion hit: no braking
    bool paused = false;
    engine::core::LayerMask whatIsGrabbable;  // read by the grab tool
    engine::core::LayerMask whatIsHittable;   // read by the aim point
    Ref<engine::anim::Animator> anim;         // gets "run" (float) and "jump" (bool)

    // ---- queries ----
    engine::core::GameObject& playerObject() override { return gameObject(); }
    engine::physics::Rigidbody* GetRb() const override { return rb.get(); }
    Vec3 GetVelocity() const override;
    float GetFallSpeed() const override;
    // Velocity split along the look axes: x sideways, y forward (full speed, vertical
    // part included, distributed by the horizontal heading).
    Vec2 FindVelRelativeToLook() const override;
    Vec3 GetGrapplePoint() const override;
    engine::physics::Collider* GetPlayerCollider() const override { return playerCollider_.get(); }
    engine::core::Transform* GetPlayerCamTransform() const override { return playerCam.get(); }
    float GetRecoil() const override;
    bool IsCrouching() const override { return crouching; }
    bool IsGrounded() const override { return grounded; }
    bool HasGun() const override;
    bool IsDead() const override { return dead; }
    // The action meter as a low-pass cutoff in Hz (about 1980 at rest, 22000 at speed).
    float GetActionMeter() const override { return actionMeter * 22000.0f; }
    // The aim point: along the camera ray against `whatIsHittable`, the first hit on the
    // "Enemy" layer, else the first hit reported, else 100 units ahead.
    Vec3 HitPoint() override;

    // Surface classes by the angle between world up and a contact normal.
    bool IsFloor(Vec3 normal) const;  // below maxSlopeAngle
    bool IsSurf(Vec3 normal) const;   // above maxSlopeAngle and below 89 degrees
    bool IsWall(Vec3 normal) const;   // within 0.1 degrees of vertical
    bool IsRoof(Vec3 normal) const { return normal.y == -1; }

    // ---- commands ----
    // Copies the settings' look sensitivity (kept when there is no settings state).
    void UpdateSensitivity();
    // Eases the game into `timescale` for `length` seconds of game time, unless the
    // settings turn slow motion off. A new request replaces a running one.
    void Slowmo(float timescale, float length) override;
    // An explosion reached the player: no ground braking for 0.1 s.
    void Explode() override;
    void KillPlayer() override;
    void Respawn() override;
    // Pauses a running player or resumes a paused one (the pause and Resume buttons).
    void Pause() override;

    // ---- delayed calls (scheduled by name) ----
    void ResetJump() { readyToJump = true; }
    void StopGrounded() { grounded = false; }
    void StopWall();
    void StopSurf() { surfing = false; }
    void CancelWallrun();
    void GetReadyToWallrun() { readyToWallrun = true; }
    // One speed-scaled camera shake, then again every 0.2 s for the player's life.
    void CameraShake();
    void StopExplosion() { exploded = false; }
    void ResetSlowmo();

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

    // Frame cycle.
    void MyInput();
    void Look();
    void UpdateTimescale();
    void UpdateActionMeter();
    void DrawGrabbing();
    void GrabObject();
    // Physics-step cycle.
    void Movement();
    void CounterMovement(float inputX, float inputY, Vec2 mag);
    void Jump();
    void StartCrouch();
    void StopCrouch();
    // Surfaces and wall running.
    void StartWallRun(Vec3 normal);
    void WallRunning();
    void FindWallRunRotation();
    // Kills a live enemy the body slides or flies into at speed 3 or more.
    void KillEnemy(const engine::core::Collision& other);
    // Feedback.
    void SpeedLines();
    void FootSteps();
    void PlaySlideSounds() const;

    bool RunOver() const;  // the time-trial map has been won, or the level run has ended
    // Locked and hidden while playing; free and visible in pause and death.
    void SetCursorFree(bool free) const;
    float Speed() const;

    float sensitivity = 50;
    float sensMultiplier = 1;
    bool dead = false;
    float xRotation = 0;
    bool readyToJump = false;
    float x = 0, y = 0;
    bool jumping = false;
    bool sprinting = false;
    bool crouching = false;
    Vec3 normalVector;
    Vec3 wallNormalVector;
    bool wallRunning = false;
    float distance = 0;  // footstep accumulator
    float slideSlowdown = 0.2f;
    float actualWallRotation = 0;
    float wallRotationVel = 0;
    float desiredX = 0;
    bool cancelling = false;
    bool readyToWallrun = true;
    float wallRunGravity = 1;
    float maxSlopeAngle = 35;
    float wallRunRotation = 0;
    bool onWall = false;
    bool surfing = false;
    bool cancellingGrounded = false;
    bool cancellingWall = false;
    bool cancellingSurf = false;
    float desiredTimeScale = 1;
    float timeScaleVel = 0;
    float actionMeter = 0;
    float vel = 0;  // smoothing velocity of actionMeter

    // Found at Start; empty once the serving component is removed.
    game::core::Seam<IWeaponHand> detectWeapons_;
    game::core::Seam<IGrabTool> grabTool_;
    Ref<engine::physics::Collider> playerCollider_;
    int groundLayer_ = -1;
    int enemyLayer_ = -1;
    game::core::GameFloor* floor_ = nullptr;
    game::core::GameFloor::Event<game::core::Setting, const game::core::SettingsValues&>::Subscription settingsSub_;
};

}  // namespace game::player
