#pragma once
#include <limits>
#include <memory>
#include <optional>
#include <vector>

#include "common/Vec3.h"
#include "engine/core/Reflection.h"
#include "engine/core/Subsystem.h"

namespace engine::core {
class World;
struct ProjectSettings;
}  // namespace engine::core

namespace engine::nav {

class NavMeshAgent;

// The agent the navigation mesh is built for: content/project.json, section "navigation"
// (metres and degrees). Walkable: the static colliders on these layers; every other static
// collider is an obstacle.
struct NavMeshSettings {
    float agentRadius = 0.5f;
    float agentHeight = 2.0f;
    float agentClimb = 0.4f;  // highest step walked up
    float agentSlope = 45;    // steepest walkable slope
    core::LayerMask walkableLayers;
    // From the project's navigation section; walkableLayers defaults to "Ground".
    static NavMeshSettings FromProject(const core::ProjectSettings& project);
};

// What the last build made.
struct NavMeshInfo {
    int polygons = 0;
    int sourceTriangles = 0;
    float buildMilliseconds = 0;
    common::Vec3 boundsMin, boundsMax;
};

// The navigation mesh of one world and the crowd that walks on it, on Recast/Detour.
// Install with world.AddSubsystem<Navigation>(world); reach with world.Get<Navigation>().
// The mesh is built when a scene has loaded (logged with its size and build time); a
// scene without walkable geometry has none and every agent reports that it is off it.
// Agents move once per frame, before the fixed steps, by the frame's scaled time.
class Navigation final : public core::Subsystem {
public:
    using Vec3 = common::Vec3;
    static constexpr float kInfinity = std::numeric_limits<float>::infinity();

    explicit Navigation(core::World& world);
    ~Navigation() override;
    Navigation(const Navigation&) = delete;
    Navigation& operator=(const Navigation&) = delete;

    const NavMeshSettings& settings() const;
    // Rebuilds from the world's active static colliders now (scene load does it; a level
    // that switches its geometry on, and tests and tools that build levels in code, call
    // it). Agents are placed again on the new mesh.
    void Build();
    bool hasMesh() const;
    const NavMeshInfo& info() const;

    // The nearest point of the mesh within `maxDistance` of `p`, or nothing.
    std::optional<Vec3> SamplePosition(Vec3 p, float maxDistance) const;
    // The corners of the shortest path from `from` to `to` (both snapped to the mesh; a
    // `to` that cannot be reached gives the path to the nearest reachable point). Empty
    // when either end is off the mesh.
    std::vector<Vec3> CalculatePath(Vec3 from, Vec3 to) const;

    void OnFrameStart(core::World&) override;
    void OnSceneUnloading(core::World&) override;
    void OnSceneLoaded(core::World&) override;

    // The Detour side, for NavMeshAgent (engine/nav/NavPrivate.h).
    struct Impl;
    Impl& impl() { return *impl_; }

private:
    std::unique_ptr<Impl> impl_;
};

}  // namespace engine::nav
