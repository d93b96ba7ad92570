#pragma once
#include <limits>
#include <memory>
#include <optional>
#include <vector>

#include "common/Vec3.h"
#include "engine/core/Reflection.h"
#include "engine/core/Subsystem.h"
#include "engine/physics/RaycastHit.h"

namespace engine::core {
class World;
}

namespace engine::physics {

class Collider;

// Whether a query sees trigger colliders; UseGlobal follows the project's
// "queriesHitTriggers" (on by default).
enum class QueryTriggerInteraction { UseGlobal, Ignore, Collide };

// The rigid-body world of one engine World, on Bullet. Install it with
// world.AddSubsystem<PhysicsWorld>(world) before creating physics components; reach it
// with world.Get<PhysicsWorld>(). Every fixed step it applies stored forces, gravity and
// drag, steps the simulation once, writes body poses into transforms, then sends trigger
// and then contact callbacks.
class PhysicsWorld final : public engine::core::Subsystem {
public:
    using Vec3 = common::Vec3;
    using LayerMask = engine::core::LayerMask;
    static constexpr float kInfinity = std::numeric_limits<float>::infinity();

    explicit PhysicsWorld(engine::core::World& world);
    ~PhysicsWorld() override;
    PhysicsWorld(const PhysicsWorld&) = delete;
    PhysicsWorld& operator=(const PhysicsWorld&) = delete;

    Vec3 gravity() const;
    void SetGravity(Vec3 g);

    // One simulation step of `dt` seconds with its callbacks, as a fixed step does
    // (without FixedUpdate). For tests and tools.
    void Simulate(float dt);

    // ---- queries (the layer matrix does not apply; `mask` does) ----
    // The nearest hit. Rays starting inside a shape do not hit it; back faces of meshes
    // are not hit.
    std::optional<RaycastHit> Raycast(Vec3 origin, Vec3 direction, float maxDistance = kInfinity,
                                      LayerMask mask = LayerMask::All(),
                                      QueryTriggerInteraction triggers = QueryTriggerInteraction::UseGlobal);
    // One hit (the nearest) per collider, in the order the broadphase reports them:
    // not sorted by distance.
    std::vector<RaycastHit> RaycastAll(Vec3 origin, Vec3 direction, float maxDistance = kInfinity,
                                       LayerMask mask = LayerMask::All(),
                                       QueryTriggerInteraction triggers = QueryTriggerInteraction::UseGlobal);
    // The nearest collider a sphere of `radius` meets when swept along the ray.
    std::optional<RaycastHit> SphereCast(Vec3 origin, float radius, Vec3 direction, float maxDistance = kInfinity,
                                         LayerMask mask = LayerMask::All(),
                                         QueryTriggerInteraction triggers = QueryTriggerInteraction::UseGlobal);
    // Colliders touching or inside the sphere, each once.
    std::vector<Collider*> OverlapSphere(Vec3 center, float radius, LayerMask mask = LayerMask::All(),
                                         QueryTriggerInteraction triggers = QueryTriggerInteraction::UseGlobal);
    // Same as collider.ClosestPoint(point).
    Vec3 ClosestPoint(const Collider& collider, Vec3 point);

    // ---- collision filtering ----
    // Per collider pair; kept when the colliders move to other bodies. Not saved.
    void IgnoreCollision(Collider& a, Collider& b, bool ignore = true);
    bool GetIgnoreCollision(const Collider& a, const Collider& b) const;
    // Changes this world's copy of the project's layer matrix (both directions).
    // Pairs across the two layers are reset: triggers may report exit and enter again.
    void IgnoreLayerCollision(int layerA, int layerB, bool ignore = true);
    bool GetIgnoreLayerCollision(int layerA, int layerB) const;

    // ---- frame hooks ----
    void OnFrameStart(engine::core::World&) override;
    void OnFixedStep(engine::core::World&) override;
    void OnLateFrame(engine::core::World&) override;
    void OnSceneUnloading(engine::core::World&) override;
    void OnSceneLoaded(engine::core::World&) override;

    // The Bullet side, for the physics components (engine/physics/PhysicsPrivate.h).
    struct Impl;
    Impl& impl() { return *impl_; }

private:
    std::unique_ptr<Impl> impl_;
};

}  // namespace engine::physics
