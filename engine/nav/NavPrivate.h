#pragma once
// Detour-side state of the navigation. Only engine/nav .cpp files include this header.
#include <DetourCrowd.h>
#include <DetourNavMesh.h>
#include <DetourNavMeshQuery.h>

#include <memory>
#include <vector>

#include "engine/nav/NavMeshAgent.h"
#include "engine/nav/Navigation.h"

namespace engine::nav {

struct NavMeshDeleter {
    void operator()(dtNavMesh* m) const { dtFreeNavMesh(m); }
    void operator()(dtNavMeshQuery* q) const { dtFreeNavMeshQuery(q); }
    void operator()(dtCrowd* c) const { dtFreeCrowd(c); }
};

// The level geometry the mesh is built from: world-space triangles, each walkable or an
// obstacle.
struct NavGeometry {
    std::vector<float> vertices;  // x, y, z per vertex
    std::vector<int> triangles;   // three vertex indices per triangle
    std::vector<unsigned char> walkable;  // per triangle: on a walkable layer
};

// Gathers the static colliders of the world (NavMeshBuild.cpp).
NavGeometry CollectGeometry(core::World& world, const NavMeshSettings& settings);
// Builds Detour mesh data from the geometry; null when nothing is walkable.
struct BuiltMesh {
    std::unique_ptr<dtNavMesh, NavMeshDeleter> mesh;
    int polygons = 0;
    common::Vec3 boundsMin, boundsMax;  // of the tiles built
};
BuiltMesh BuildNavMesh(const NavGeometry& geometry, const NavMeshSettings& settings, core::Log& log);

struct Navigation::Impl {
    Impl(core::World& w);

    core::World& world;
    NavMeshSettings settings;
    NavMeshInfo info;
    std::unique_ptr<dtNavMesh, NavMeshDeleter> mesh;
    std::unique_ptr<dtNavMeshQuery, NavMeshDeleter> query;
    std::unique_ptr<dtCrowd, NavMeshDeleter> crowd;
    dtQueryFilter filter;
    std::vector<NavMeshAgent*> agents;  // enabled agents, placed or not
    std::uint64_t frame = 0;

    void Build();
    void Clear();
    // The navigation goes before its agents: they forget it.
    void Detach();
    void Register(NavMeshAgent& a);
    void Unregister(NavMeshAgent& a);
    // Puts an agent on the crowd at its object's position; false when that is off the mesh.
    bool Place(NavMeshAgent& a);
    void Unplace(NavMeshAgent& a);
    void Update(float dt);
    // Pushes the agent's speed, size and stop flag into its crowd slot.
    void ApplyParams(NavMeshAgent& a);
    bool RequestTarget(NavMeshAgent& a);
    float Remaining(const NavMeshAgent& a) const;
    // Nearest mesh point within a box of half size `extents` around p.
    bool Nearest(const float* p, const float* extents, dtPolyRef& ref, float* out) const;
    float RadiusOf(const NavMeshAgent& a) const { return a.radius > 0 ? a.radius : settings.agentRadius; }
    float HeightOf(const NavMeshAgent& a) const { return a.height > 0 ? a.height : settings.agentHeight; }
    void MoveObject(NavMeshAgent& a, const dtCrowdAgent& ag, float dt);
};

}  // namespace engine::nav
