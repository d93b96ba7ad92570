/*
 * Moves a rigid body by forces along the axes of the orientation object. Awake finds the body
 * before OnStart, so a subclass can use GetRb there. Each fixed step runs Movement and then
 * RotateBody, while Logic and Look run per frame. Inside Movement the ground check comes first,
 * because braking and jumping depend on its result.
 */
#include "game/player/Actor.h"

#include <cmath>

#include "engine/core/FieldCodecs.h"
#include "engine/core/World.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/physics/Rigidbody.h"
#include "game/player/LookRelative.h"

namespace game::player {

using common::Vec2;
using common::Vec3;

namespace {
constexpr float kGroundCheckRadius = 0.1f;
constexpr float kSlideHoldDown = 2000;
constexpr float kCounterMovement = 0.2f;
constexpr float kGroundSpeedCap = 20;  // fixed, whatever maxSpeed says
}  // namespace

void Actor::Awake() {
    rb = GetComponent<engine::physics::Rigidbody>();
    OnStart();
}

void Actor::Update() { Logic(); }

void Actor::FixedUpdate() {
    Movement();
    RotateBody();
}

void Actor::LateUpdate() { Look(); }

Vec2 Actor::FindVelRelativeToLook() const {
    if (!rb || !orientation) return {};
    return VelocityRelativeToLook(rb->velocity(), orientation->eulerAngles().y);
}

void Actor::Movement() {
    if (!rb || !orientation) return;
    const float dt = time().deltaTime;  // the fixed step here
    auto* physics = world().Get<engine::physics::PhysicsWorld>();
    // Without a physics world or a ground checker the body counts as airborne, which also turns
    // braking off.
    grounded = physics && groundChecker &&
               !physics->OverlapSphere(groundChecker->position(), kGroundCheckRadius, whatIsGround).empty();

    const Vec2 mag = FindVelRelativeToLook();
    CounterMovement(x, y, mag);
    if (readyToJump && jumping) Jump();
    if (crouching && grounded && readyToJump) {
        rb->AddForce(Vec3::down() * dt * kSlideHoldDown);
        return;
    }
    // Cuts only input that would add speed: at mag.x = 21 with maxSpeed 20, x = 1 becomes 0 while
    // x = -1 still pushes back. The zero stays in the member until the subclass writes the axis
    // again.
    if ((x > 0 && mag.x > maxSpeed) || (x < 0 && mag.x < -maxSpeed)) x = 0;
    if ((y > 0 && mag.y > maxSpeed) || (y < 0 && mag.y < -maxSpeed)) y = 0;
    rb->AddForce(orientation->forward() * (dt * y * accelerationSpeed));
    rb->AddForce(orientation->right() * (dt * x * accelerationSpeed));
}

// Each axis is braked in proportion to its own speed: 4500 * 0.2 * dt * mag, so 180 at speed 10
// with a step of 0.02.
void Actor::CounterMovement(float inputX, float inputY, Vec2 mag) {
    if (!grounded || crouching || !rb || !orientation) return;
    const float dt = time().deltaTime;
    // No dead zone: any motion with the control released, or against it, is braked.
    if (inputX == 0 || (inputX > 0 && mag.x < 0) || (inputX < 0 && mag.x > 0))
        rb->AddForce(orientation->right() * -(accelerationSpeed * kCounterMovement * dt * mag.x));
    if (inputY == 0 || (inputY > 0 && mag.y < 0) || (inputY < 0 && mag.y > 0))
        rb->AddForce(orientation->forward() * -(accelerationSpeed * kCounterMovement * dt * mag.y));
    const Vec3 v = rb->velocity();
    // With no vertical motion, (15, 0, 20) has speed 25 and becomes (12, 0, 16). The vertical
    // speed is written back unchanged, so gravity keeps its effect.
    if (std::sqrt(v.x * v.x + v.z * v.z) > kGroundSpeedCap) {
        const Vec3 n = v.normalized() * kGroundSpeedCap;
        rb->SetVelocity({n.x, v.y, n.z});
    }
}

void Actor::Jump() {
    if (!grounded && !wallRunning) return;
    const Vec3 v = rb->velocity();
    // Drops the vertical speed first, so a fall or rise does not change the strength of the jump.
    rb->SetVelocity({v.x, 0, v.z});
    readyToJump = false;
    rb->AddForce(Vec3::up() * (jumpForce * 1.5f));
    rb->AddForce(wallNormalVector * (jumpForce * 0.5f));
    // Found by its string name, so it must match the operation registered below.
    Invoke("ResetJump", jumpCooldown);
    wallRunning = false;
}

KINETIC_TYPE(Actor, engine::core::Behaviour) {
    t.field("gunPosition", &Actor::gunPosition);
    t.field("orientation", &Actor::orientation);
    t.field("groundChecker", &Actor::groundChecker);
    t.field("whatIsGround", &Actor::whatIsGround);
    t.op("ResetJump", &Actor::ResetJump);
}

}  // namespace game::player
