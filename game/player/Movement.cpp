/*
 * Drives a player body from keyboard and mouse, splitting the work between rendered frames and
 * physics steps. Update runs the shared frame, which stores the input in fields; FixedUpdate turns
 * those fields into braking, jumping and pushing forces. The collision callbacks keep the floor
 * and wall state that both the next step and the jump read. Awake has to come first, because
 * registering sets the floor pointer that input, blocking and landing code dereference.
 */
#include "game/player/Movement.h"

#include <cmath>
#include <sstream>

#include "engine/core/FieldCodecs.h"
#include "engine/core/GameObject.h"
#include "engine/core/World.h"
#include "engine/input/Input.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/physics/Rigidbody.h"
#include "engine/physics/SpringJoint.h"
#include "engine/render/LineRenderer.h"
#include "game/audio/AudioManager.h"
#include "game/core/GrappleRope.h"

namespace game::player {

using common::Vec2;
using common::Vec3;
using engine::input::Input;
using engine::input::KeyCode;
using engine::input::VirtualAxis;
using engine::input::VirtualButton;

namespace {

constexpr float kSlideHoldDown = 2000;
constexpr float kCounterMovement = 0.2f;
constexpr float kReleasedInput = 0.05f;
constexpr float kSlideFriction = 0.045f;
constexpr float kGroundSpeedCap = 20;
constexpr float kGroundCheckRadius = 0.1f;
constexpr float kGrappleRange = 70;
constexpr int kRopePositions = 100;

// Braking along one look axis: the control released at any speed, or pushed against
// the motion by any amount.
bool NeedsBraking(float speed, float input) {
    // With speed 5, input 0 or -1 brakes and input 1 does not; at speed 0 a held control is never
    // braked.
    return std::fabs(input) < kReleasedInput || (speed < 0 && input > 0) || (speed > 0 && input < 0);
}

std::string Text(Vec3 v) {
    std::ostringstream s;
    s << "(" << v.x << ", " << v.y << ", " << v.z << ")";
    return s.str();
}

}  // namespace

Movement* Movement::Instance = nullptr;

// ---------------------------------------------------------------- lifecycle

void Movement::Awake() {
    Instance = this;
    Register();
    // Without such a layer the index stays -1, which OnLayer never matches.
    objectLayer_ = world().project().LayerIndex("Object").value_or(-1);
    Log("rb: " + (rb ? rb->gameObject().name : std::string("null")));
}

void Movement::Start() { StartBody(); }

void Movement::OnDestroy() {
    // A newer instance may have taken the slot, so only the current holder clears it.
    if (Instance == this) Instance = nullptr;
    PlayerBody::OnDestroy();
}

void Movement::Update() { FrameCycle(); }

void Movement::FixedUpdate() {
    if (Blocked()) return;
    Move();
}

void Movement::LateUpdate() {
    if (lr) {
        // Runs ahead of the dead and paused test below, so the rope is still drawn or emptied in
        // those states.
        if (grapplePoint != Vec3{} && joint) {
            lr->SetPositionCount(kRopePositions);
            const Vec3 tip = gun && gun->GetChild(0) ? gun->GetChild(0)->position() : transform().position();
            game::core::DrawGrappleRope(*lr, tip, grapplePoint, {endPoint, offsetMultiplier, offsetVel}, kRopePositions,
                                        time().deltaTime, rope_);
        } else {
            lr->SetPositionCount(0);
        }
    }
    if (dead || paused) return;
    DrawGrabbing();
    // PressIntoWall uses the body unchecked, hence the test here.
    if (wallRunning && rb) PressIntoWall(moveSpeed);
}

void Movement::ResetJump() {
    Log("reset");
    readyToJump = true;
}

// ---------------------------------------------------------------- input

void Movement::MyInput() {
    // Pause is deliberately not tested, since Escape must still be read to resume.
    if (dead || RunOver()) return;
    auto* input = world().Get<Input>();
    if (!input) return;
    // PushByInput may zero x and y during a physics step; they stay zero until this refreshes them
    // on the next frame.
    x = input->GetAxisRaw(VirtualAxis::Horizontal);
    y = input->GetAxisRaw(VirtualAxis::Vertical);
    jumping = input->GetButton(VirtualButton::Jump);
    sprinting = input->GetKey(KeyCode::LeftShift);
    crouching = input->GetKey(KeyCode::LeftControl);

    // Crouching acts on the press and release edges only: each call shifts the body by 0.5, so
    // calling it every held frame would keep moving it.
    CrouchInput(input->GetKeyDown(KeyCode::LeftControl), input->GetKeyUp(KeyCode::LeftControl));
    UseHands(input->GetMouseButton(0), input->GetMouseButtonUp(0), input->GetKeyDown(KeyCode::E),
             input->GetKeyDown(KeyCode::Q));

    if (input->GetKeyDown(KeyCode::Escape) && !floor_->levelController) Pause();
}

// ---------------------------------------------------------------- one physics step

void Movement::Move() {
    // Brake, Jump and PushByInput use the body and the orientation without checks of their own.
    if (dead || !rb || !orientation) return;
    const float dt = time().deltaTime;  // the fixed step here

    bool onSphere = false;
    if (groundChecker)
        if (auto* physics = world().Get<engine::physics::PhysicsWorld>())
            onSphere = !physics->OverlapSphere(groundChecker->position(), kGroundCheckRadius, whatIsGround).empty();
    grounded = onSphere || touchingGround;

    // Measured before braking and jumping, so PushByInput later compares the limit with the speed
    // at the start of the step.
    const Vec2 mag = FindVelRelativeToLook();
    FootSteps();
    CounterMovement(x, y, mag);
    // Jump clears readyToJump, so the slide branch below is skipped in the same step and its
    // downward force does not fight the jump.
    if (readyToJump && jumping) Jump();

    // At forward speed 15 with forward held, walking still pushes (15 < 20) while sprinting drops
    // the input (15 > 10).
    const float limit = sprinting ? runSpeed : walkSpeed;

    // Sliding: held down, braked only by slide friction, no steering.
    if (crouching && grounded && readyToJump) {
        rb->AddForce(Vec3::down() * dt * kSlideHoldDown);
        return;
    }

    const float multiplier = grounded ? 1.0f : 0.5f;
    // Reached grounded and crouching only while the jump is re-arming; sideways input still pushes
    // then.
    const float forwardMultiplier = grounded && crouching ? 0.0f : 1.0f;
    PushByInput(mag, limit, moveSpeed, multiplier, forwardMultiplier);

    SpeedLines();
}

void Movement::CounterMovement(float inputX, float inputY, Vec2 mag) {
    if (!grounded) return;
    // The rules are filled by position, so their order must match BrakeRules. With a 0.02 s step,
    // sideways speed 5 and no input, the counter force is 4500 * 0.02 * 5 * 0.2 = 90.
    Brake(inputX, inputY, mag, {moveSpeed, kSlideFriction, kCounterMovement, kGroundSpeedCap, NeedsBraking});
}

void Movement::Jump() {
    if (!(grounded || wallRunning)) return;
    Log("jumping");
    readyToJump = false;
    const Vec3 v = rb->velocity();
    // Dropping the vertical speed gives the same jump whether the body was rising or falling.
    rb->SetVelocity({v.x, 0, v.z});

    // With an upward normal the forces add up to 825 + 275 = 1100 up. Off a vertical wall during a
    // wall run they are 825 up and 275 + 825 = 1100 away from it, so wallRunning may be cleared
    // only after these lines.
    rb->AddForce(Vec3::up() * (jumpForce * 1.5f));
    rb->AddForce(wallNormalVector * (jumpForce * 0.5f));
    if (wallRunning) rb->AddForce(wallNormalVector * (jumpForce * 1.5f));
    Invoke("ResetJump", jumpCooldown);
    wallRunning = false;
    if (auto* sounds = Audio::AudioManager::Instance) sounds->PlayJump();
}

// ---------------------------------------------------------------- contacts and wall running

bool Movement::OnLayer(const engine::core::Collision& c, int layer) {
    return c.gameObject && layer >= 0 && c.gameObject->layer() == layer;
}

void Movement::OnCollisionEnter(const engine::core::Collision& collision) {
    if (OnLayer(collision, groundLayer_) && !collision.contacts.empty()) {
        ShakeOnce(floor_->settings.CameraShakeScale() * 5.5f, 1.2f, 0.2f, 0.3f);
        const Vec3 normal = collision.contacts.front().normal;
        // A flat ceiling met during a wall run must not replace the stored wall normal, which the
        // press and the jump still need.
        if (wallRunning && normal.y == -1) {
            Log("ROOF");
            return;
        }
        wallNormalVector = normal;
        Log("nv: " + Text(wallNormalVector));
        if (auto* sounds = Audio::AudioManager::Instance) sounds->PlayLanding();
        // A normal this close to horizontal means a surface within about 6 degrees of vertical.
        if (std::fabs(wallNormalVector.y) < 0.1f) StartWallRun();
        airborne = false;
    }
    if (OnLayer(collision, enemyLayer_)) KillEnemy(collision);
}

void Movement::OnCollisionStay(const engine::core::Collision& collision) {
    if (OnLayer(collision, groundLayer_) && !collision.contacts.empty() &&
        std::fabs(collision.contacts.front().normal.y) > 0.1f) {
        // Contact with a wall does not get here, so a wall run lasts while the body touches only
        // the wall.
        wallRunning = false;
        touchingGround = true;
    }
    if (OnLayer(collision, objectLayer_)) touchingGround = true;
}

void Movement::OnCollisionExit(const engine::core::Collision& collision) {
    if (OnLayer(collision, groundLayer_)) {
        // The kind of surface being left is judged by the normal stored on entry, not by this
        // report.
        if (std::fabs(wallNormalVector.y) < 0.1f) {  // leaving a wall
            Log("oof");
            wallRunning = false;
            wallNormalVector = Vec3::up();
        } else {
            touchingGround = false;
        }
        airborne = true;
    }
    if (OnLayer(collision, objectLayer_)) touchingGround = false;
}

void Movement::StartWallRun() {
    if (wallRunning) {
        Log("stopping since wallrunning");
        return;
    }
    if (touchingGround) {
        Log("stopping since grounded");
        return;
    }
    Log("got through");
    wallRunning = true;
    const Vec3 v = rb->velocity();
    // Clearing the vertical speed first makes the upward impulse give the same lift at any fall
    // speed.
    rb->SetVelocity({v.x, 0, v.z});
    rb->AddForce(Vec3::up() * 20.0f, engine::physics::ForceMode::Impulse);
}

// ---------------------------------------------------------------- grapple

void Movement::StartGrapple() {
    auto* physics = world().Get<engine::physics::PhysicsWorld>();
    if (!physics || !playerCam) return;
    const std::vector<engine::physics::RaycastHit> hits =
        physics->RaycastAll(playerCam->position(), playerCam->forward(), kGrappleRange, whatIsGround);
    if (hits.empty()) return;
    grapplePoint = hits.front().point;
    joint = &game::core::AttachGrappleSpring(gameObject(), grapplePoint);
    endPoint = gun && gun->GetChild(0) ? gun->GetChild(0)->position() : transform().position();
    offsetMultiplier = 2;
}

// Harmless without a grapple. Clearing both the joint and the point makes the next LateUpdate
// empty the line.
void Movement::StopGrapple() {
    if (joint) world().Destroy(*joint);
    joint = nullptr;
    grapplePoint = {};
}

KINETIC_TYPE(Movement, PlayerBody) {
    // Jump schedules the re-arm by this name, so the two strings must stay equal.
    t.op("ResetJump", &Movement::ResetJump);
}

}  // namespace game::player
