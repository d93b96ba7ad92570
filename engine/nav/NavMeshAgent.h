#pragma once
#include <cstdint>
#include <limits>

#include "common/Vec3.h"
#include "engine/core/Component.h"
#include "engine/nav/Navigation.h"

namespace engine::nav {

// Walks its object over the navigation mesh toward a destination, avoiding other agents.
// It moves the object itself: through MovePosition when the object has a kinematic
// Rigidbody, else by setting its transform; the object's pivot stays `baseOffset` above
// the mesh. Removing or disabling the component takes the agent off the crowd at once.
// Without an installed Navigation, or off the mesh, it stands still.
class NavMeshAgent final : public core::Component {
public:
    using Vec3 = common::Vec3;
    static constexpr float kInfinity = std::numeric_limits<float>::infinity();

    NavMeshAgent();
    ~NavMeshAgent() override;

    // Read every frame.
    float speed = 3.5f;          // m/s, top speed along the path
    float acceleration = 8;      // m/s²
    float angularSpeed = 120;    // deg/s the object turns toward its motion (0: never turns it)
    float stoppingDistance = 0;  // stops this far (along the path) short of the destination
    float baseOffset = 0;        // height of the object's pivot above the mesh
    // Size used for avoidance and for placing the agent; 0 takes the project's agent.
    float radius = 0;
    float height = 0;

    // Asks for a path to `target` (the nearest reachable mesh point to it, when it is off
    // the mesh or cut off). False, and nothing changes, while the agent is off the mesh or
    // no mesh point lies near the target.
    bool SetDestination(Vec3 target);
    // The point the agent is heading for (where SetDestination snapped the target).
    Vec3 destination() const { return destination_; }
    // Distance left along the whole path; +inf while there is no path or it is pending.
    float remainingDistance() const;
    bool hasPath() const;
    bool pathPending() const;
    // Standing on the navigation mesh (placed on it when enabled or when the mesh appeared).
    bool isOnNavMesh() const;
    // World velocity of the agent this frame.
    Vec3 velocity() const;

    // Holds the agent in place, keeping its path; Resume walks on.
    bool isStopped() const { return stopped_; }
    void Stop() { SetStopped(true); }
    void Resume() { SetStopped(false); }
    void SetStopped(bool on);
    // Forgets the destination and the path.
    void ResetPath();
    // Moves the agent (and its object) to `p` on the mesh; false when `p` is off it.
    bool Warp(Vec3 p);

    void OnEnable() override;
    void OnDisable() override;

private:
    friend struct Navigation::Impl;
    Navigation::Impl* nav_ = nullptr;  // registered with it while enabled
    int index_ = -1;          // slot in the crowd, -1 while off the mesh
    bool hasTarget_ = false;  // a destination was set and not reset
    bool stopped_ = false;
    Vec3 destination_;
    Vec3 lastPlaced_;          // where the agent last put its object (to notice teleports)
    mutable float remaining_ = kInfinity;
    mutable std::uint64_t remainingFrame_ = ~std::uint64_t{0};
};

}  // namespace engine::nav
