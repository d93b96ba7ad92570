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

// What both player controllers (the touch-era PlayerMovement and the older keyboard-and-
// mouse Movement) do the same way: looking, pausing, time-scale easing, the fall check,
// the aim point, the hand and the grab tool, crouching, footsteps, speed lines, the
// speed shake, slow motion, killing an enemy with the body, and dying. Each controller
// keeps only its own input, movement forces and surface handling; a fix here reaches
// both.
//
// It serves IPlayer through GameFloor::player while it lives and finds the weapon hand
// (IWeaponHand) and the grab tool (IGrabTool) at Start among the player object's
// descendants, used only when present.
class PlayerBody : public engine::core::Behaviour, public game::core::IPlayer {
public:
    using Vec2 = common::Vec2;
    using Vec3 = common::Vec3;
    template <class T>
    using Ref = engine::core::Ref<T>;

    // ---- scene fields ----
    engine::core::Prefab spawnWeapon;         // spawned into the hand at Start
    engine::physics::PhysicMaterial deadMat;  // put on the body's collider at death
    Ref<engine::core::Transform> playerCam;   // camera pivot: pitch, yaw and roll
    Ref<engine::core::Transform> orientation; // yaw-only; its axes are the move axes
    Ref<engine::core::Transform> gun;         // weapon holder
    Ref<engine::physics::Rigidbody> rb;       // replaced by the object's own body at creation
    bool grounded = false;                    // standing on a floor
    Ref<engine::core::Transform> groundChecker;
    engine::core::LayerMask whatIsGround;     // layers whose contacts count as surfaces
    Ref<engine::render::LineRenderer> lr;     // grapple line
    Ref<engine::render::ParticleSystem> ps;   // speed lines
    bool paused = false;
    engine::core::LayerMask whatIsGrabbable;  // read by the grab tool
    engine::core::LayerMask whatIsHittable;   // read by the aim point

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
    // The aim point: along the camera ray against `whatIsHittable`, the first hit on the
    // "Enemy" layer, else the first hit reported, else 100 units ahead.
    Vec3 HitPoint() override;

    // ---- commands ----
    // Eases the game into `timescale` for `length` seconds of game time, unless the
    // controller's slow-motion switch is off. A new request replaces a running one.
    void Slowmo(float timescale, float length) override;
    void KillPlayer() override;
    void Respawn() override;
    // Pauses a running player or resumes a paused one (the pause and Resume buttons).
    void Pause() override;

    // ---- delayed calls (scheduled by name) ----
    // One speed-scaled camera shake, then again every 0.2 s for the player's life.
    void CameraShake();
    void ResetSlowmo();

    void OnDestroy() override;

protected:
    // Registers with the floor; called from the controller's Awake.
    void Register();
    // Finds the hand and the grab tool, locks the cursor, arms the jump, starts the
    // shake loop, spawns the start weapon and copies the sensitivity.
    void StartBody();
    // The shared frame: input, time-scale easing, then (while playing) looking, the grab
    // line and the fall check.
    void FrameCycle();
    // The hand and the grab tool from this frame's buttons.
    void UseHands(bool fireHeld, bool fireUp, bool pickupDown, bool dropDown);
    void CrouchInput(bool down, bool up);
    void CopySensitivity();
    bool Blocked() const { return dead || RunOver() || paused; }

    virtual void MyInput() = 0;
    // The camera roll wanted while wall running (15 degrees per 90 between the view and
    // the wall normal); PlayerMovement adds its peel-off rule.
    virtual void FindWallRunRotation();
    // Whether slow-motion requests take effect.
    virtual bool SlowmoAllowed() const = 0;
    // Told first when the player dies, before the death is announced to everyone.
    virtual void OnDeath() {}

    void Look();
    void UpdateTimescale();
    void DrawGrabbing();
    void GrabObject();
    void StartCrouch();
    void StopCrouch();
    void PressIntoWall(float moveSpeed);

    // How a controller brakes on the ground: the slide friction factor, the per-axis
    // counter force factor and when an axis is due, and the horizontal speed cap.
    struct BrakeRules {
        float moveSpeed, slideFriction, counterFactor, speedCap;
        bool (*axisDue)(float speed, float input);
    };
    // One step of ground braking: slide friction while crouching, else per look axis,
    // then the speed cap.
    void Brake(float inputX, float inputY, Vec2 mag, const BrakeRules& rules);
    // Drops the input along an axis once the body is past `limit` in its direction,
    // then pushes along the move axes.
    void PushByInput(Vec2 mag, float limit, float moveSpeed, float multiplier, float forwardMultiplier);
    // Kills a live enemy the body slides or flies into at speed 3 or more.
    void KillEnemy(const engine::core::Collision& other);
    void SpeedLines();
    void FootSteps();
    void PlaySlideSounds() const;
    void ShakeOnce(float magnitude, float roughness, float fadeIn, float fadeOut) const;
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
    float actualWallRotation = 0;
    float wallRotationVel = 0;
    float desiredX = 0;
    float wallRunRotation = 0;
    float desiredTimeScale = 1;
    float timeScaleVel = 0;

    // Found at Start; empty once the serving component is removed.
    game::core::Seam<IWeaponHand> detectWeapons_;
    game::core::Seam<IGrabTool> grabTool_;
    Ref<engine::physics::Collider> playerCollider_;
    int groundLayer_ = -1;
    int enemyLayer_ = -1;
    game::core::GameFloor* floor_ = nullptr;
};

}  // namespace game::player
