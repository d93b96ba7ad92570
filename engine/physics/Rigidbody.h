#pragma once
#include <memory>
#include <optional>

#include "common/Quat.h"
#include "common/Vec3.h"
#include "engine/core/Component.h"
#include "engine/physics/ForceMode.h"

namespace engine::physics {

struct BodyState;

// What the renderer sees of a body between two physics steps.
enum class RigidbodyInterpolation { None, Interpolate, Extrapolate };

// Discrete: tested where each step leaves the body (fast small bodies can tunnel).
// Continuous: a body that moves more than its own size in a step is swept from its last
// pose to its new one and stops at the first static or dynamic shape in the way
// (bullets, thrown limbs).
enum class CollisionDetectionMode { Discrete, Continuous };

// Bit flags. Position locks are about world axes; rotation locks about the body's own
// axes (exact when the free axis stays world-aligned, e.g. an upright body locked on X
// and Z turns only about Y; otherwise the nearest world-axis approximation each step).
enum class RigidbodyConstraints : unsigned {
    None = 0,
    FreezePositionX = 1 << 1,
    FreezePositionY = 1 << 2,
    FreezePositionZ = 1 << 3,
    FreezeRotationX = 1 << 4,
    FreezeRotationY = 1 << 5,
    FreezeRotationZ = 1 << 6,
    FreezePosition = (1 << 1) | (1 << 2) | (1 << 3),
    FreezeRotation = (1 << 4) | (1 << 5) | (1 << 6),
    FreezeAll = FreezePosition | FreezeRotation,
};
constexpr RigidbodyConstraints operator|(RigidbodyConstraints a, RigidbodyConstraints b) {
    return static_cast<RigidbodyConstraints>(static_cast<unsigned>(a) | static_cast<unsigned>(b));
}
constexpr bool HasAll(RigidbodyConstraints set, RigidbodyConstraints flags) {
    return (static_cast<unsigned>(set) & static_cast<unsigned>(flags)) == static_cast<unsigned>(flags);
}

// A simulated body. The colliders on its object and below it (down to the next body)
// form its shape. Without an installed PhysicsWorld the component is inert.
//
// Pose contract: the transform holds the physics pose, written after every step.
// For Interpolate/Extrapolate bodies the physics layer writes the render pose
// (alpha = (time - fixedTime) / fixedDeltaTime) into the transform after LateUpdate
// and puts the physics pose back at the start of the next frame, so the renderer
// reads the smooth pose and game code never sees it.
//
// Velocities are world space (m/s, rad/s). The centre of mass is the object's origin.
class Rigidbody final : public engine::core::Component {
public:
    using Vec3 = common::Vec3;
    using Quat = common::Quat;

    Rigidbody();
    ~Rigidbody() override;

    // Read at every step.
    float drag = 0;             // 1/s: v *= max(0, 1 - drag * dt), after gravity and forces
    float angularDrag = 0.05f;  // 1/s, the same on the angular velocity
    bool useGravity = true;
    RigidbodyInterpolation interpolation = RigidbodyInterpolation::None;

    CollisionDetectionMode collisionDetectionMode() const { return collisionDetection_; }
    void SetCollisionDetectionMode(CollisionDetectionMode m);

    float mass() const { return mass_; }
    void SetMass(float kg);
    bool isKinematic() const { return isKinematic_; }
    void SetIsKinematic(bool on);
    // The simulation never turns the body (all three rotation locks).
    bool freezeRotation() const { return HasAll(constraints_, RigidbodyConstraints::FreezeRotation); }
    void SetFreezeRotation(bool on);
    RigidbodyConstraints constraints() const { return constraints_; }
    void SetConstraints(RigidbodyConstraints c);
    // rad/s; the project's default (50) unless set.
    float maxAngularVelocity() const;
    void SetMaxAngularVelocity(float radPerSecond);
    float maxAngularVelocityOr(float projectDefault) const { return maxAngularVelocity_.value_or(projectDefault); }

    Vec3 velocity() const;
    void SetVelocity(Vec3 v);
    Vec3 angularVelocity() const;
    void SetAngularVelocity(Vec3 w);
    // Velocity of a world point that moves with the body.
    Vec3 GetPointVelocity(Vec3 worldPoint) const;

    // The physics pose (also while the transform shows a render pose).
    Vec3 position() const;
    Quat rotation() const;
    Vec3 worldCenterOfMass() const { return position(); }
    // The pose the renderer shows this frame (the physics pose when not interpolated).
    Vec3 renderPosition() const;
    Quat renderRotation() const;

    // Moves the body at the next step: kinematic bodies sweep there (pushing what they
    // meet), dynamic ones are placed there.
    void MovePosition(Vec3 p);
    void MoveRotation(Quat q);

    void Sleep();
    void WakeUp();
    bool IsSleeping() const;

    // Stored at call time as a velocity change, applied at the next step. No effect on
    // kinematic bodies or bodies of inactive objects; a non-zero push wakes the body.
    void AddForce(Vec3 force, ForceMode mode = ForceMode::Force);
    void AddRelativeForce(Vec3 force, ForceMode mode = ForceMode::Force);
    void AddTorque(Vec3 torque, ForceMode mode = ForceMode::Force);
    void AddRelativeTorque(Vec3 torque, ForceMode mode = ForceMode::Force);
    void AddForceAtPosition(Vec3 force, Vec3 worldPosition, ForceMode mode = ForceMode::Force);
    // A push away from `explosionPosition` (lowered by `upwardsModifier` for the direction,
    // which lifts the body), falling off linearly to zero at `explosionRadius` measured to
    // the body's centre of mass; radius 0 means no fall-off.
    void AddExplosionForce(float explosionForce, Vec3 explosionPosition, float explosionRadius,
                           float upwardsModifier = 0, ForceMode mode = ForceMode::Force);

    void OnEnable() override;
    void OnDisable() override;
    void OnTransformChanged() override;

    // Physics internals (null while not registered with a PhysicsWorld).
    BodyState* state() const { return state_.get(); }

private:
    friend struct BodyState;
    float mass_ = 1;
    bool isKinematic_ = false;
    RigidbodyConstraints constraints_ = RigidbodyConstraints::None;
    CollisionDetectionMode collisionDetection_ = CollisionDetectionMode::Discrete;
    std::optional<float> maxAngularVelocity_;
    std::unique_ptr<BodyState> state_;
};

}  // namespace engine::physics
