#pragma once
#include <vector>

#include "game/player/PlayerBody.h"

namespace engine::physics {
class SpringJoint;
}

namespace game::player {

// The older keyboard-and-mouse twin of PlayerMovement, used only where a scene puts it
// on the player object (the classic time-trial map). Looking, pausing, slow motion, the
// hand and grab tool, crouching, the feedback and the body kills are PlayerBody's, the
// same as PlayerMovement's. What differs, all here:
//   - keys, not the virtual buttons: left shift sprints (lowers the per-axis input
//     cut-off from 20 to 10, it does not speed up), left control crouches, the primary
//     mouse button fires or grabs, E picks up, Q drops, Escape pauses; everything is
//     read while paused too, Escape last;
//   - fixed speeds (no scene override), the jump re-arms after 0.2 s;
//   - grounded, each physics step, by a 0.1 sphere at `groundChecker` against
//     `whatIsGround`, or while touching a floor or an "Object"-layer prop;
//   - no extra gravity, no slopes, no wall-run lift or peel-off, no action meter, no
//     explosion grace, no animation parameters;
//   - braking 0.2 on any released axis or any push against the motion, only when
//     grounded; slide friction 0.045; ground speed cap 20;
//   - every ground-layer landing shakes the camera (5.5 x the shake setting) and plays
//     the landing sound;
//   - slow motion follows the camera-shake setting;
//   - death is announced to the time-trial panels and stopwatch only (no level flow);
//   - a grapple of its own (StartGrapple / StopGrapple) that nothing starts: the line
//     stays empty unless something does.
class Movement final : public PlayerBody {
public:
    static Movement* Instance;

    // No action meter: the slow-motion audio filter stays fully open.
    float GetActionMeter() const override { return 22000.0f; }
    // No explosion grace.
    void Explode() override {}

    // ---- delayed calls (scheduled by name) ----
    void ResetJump();

    // ---- engine callbacks ----
    void Awake() override;
    void Start() override;
    void Update() override;
    void FixedUpdate() override;
    void LateUpdate() override;
    void OnCollisionEnter(const engine::core::Collision& collision) override;
    void OnCollisionStay(const engine::core::Collision& collision) override;
    void OnCollisionExit(const engine::core::Collision& collision) override;
    void OnDestroy() override;

private:
    friend struct MovementTestAccess;  // tests read and arrange the private state

    void MyInput() override;
    bool SlowmoAllowed() const override { return !floor_->settings.live || floor_->settings.shake; }
    void Move();
    void CounterMovement(float inputX, float inputY, Vec2 mag);
    void Jump();
    void StartWallRun();
    // Ties the body with the grapple's spring to the first ground-layer point within 70
    // along the view; nothing happens without one.
    void StartGrapple();
    void StopGrapple();
    static bool OnLayer(const engine::core::Collision& c, int layer);

    float moveSpeed = 4500;
    float walkSpeed = 20;
    float runSpeed = 10;
    float jumpCooldown = 0.2f;
    float jumpForce = 550;
    bool touchingGround = false;  // on a ground-layer floor or an "Object"-layer prop
    bool airborne = false;        // left a ground-layer object; written for the log's sake, never read
    Vec3 grapplePoint;            // zero: no grapple
    Ref<engine::physics::SpringJoint> joint;
    Vec3 endPoint;                // the rope's drawn end
    float offsetMultiplier = 0;   // rope wave strength
    float offsetVel = 0;
    std::vector<Vec3> rope_;
    int objectLayer_ = -1;
};

}  // namespace game::player
