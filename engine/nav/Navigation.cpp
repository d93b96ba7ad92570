/*
 * Runs one world's navigation: scene load builds the mesh, a Detour query on it and a crowd, scene
 * unload drops them, and the start of each frame advances the agents. The public class forwards to
 * Impl, whose settings are read from the project once, at construction. Point and path queries go
 * through Nearest, which fails while there is no query, so neither touches Detour without a mesh.
 * The agent list outlives the mesh, and so a rebuild can place the same agents again.
 */
#include "engine/nav/Navigation.h"

#include <chrono>
#include <cmath>
#include <cstdio>

#include "engine/core/ProjectSettings.h"
#include "engine/core/World.h"
#include "engine/nav/NavPrivate.h"

namespace engine::nav {

using common::Vec3;

NavMeshSettings NavMeshSettings::FromProject(const core::ProjectSettings& project) {
    // The project reader has checked every value and named the entry at fault.
    const core::NavigationSettings& n = project.navigation;
    NavMeshSettings s;
    s.agentRadius = n.agentRadius;
    s.agentHeight = n.agentHeight;
    s.agentClimb = n.agentClimb;
    s.agentSlope = n.agentSlope;
    // An entry in the project replaces the "Ground" default rather than adding to it. With neither
    // an entry nor a "Ground" layer, the mask keeps its initial value.
    if (n.walkableLayers) s.walkableLayers.value = *n.walkableLayers;
    else if (auto ground = project.LayerIndex("Ground")) s.walkableLayers = core::LayerMask::Of(*ground);
    return s;
}

Navigation::Impl::Impl(core::World& w) : world(w), settings(NavMeshSettings::FromProject(w.project())) {}

Navigation::Navigation(core::World& world) : impl_(std::make_unique<Impl>(world)) {}
// Detach runs while impl_ is still alive; the pointer frees it only after this body.
Navigation::~Navigation() { impl_->Detach(); }

const NavMeshSettings& Navigation::settings() const { return impl_->settings; }
void Navigation::Build() { impl_->Build(); }
bool Navigation::hasMesh() const { return impl_->mesh != nullptr; }
const NavMeshInfo& Navigation::info() const { return impl_->info; }

void Navigation::OnFrameStart(core::World& w) { impl_->Update(w.time().deltaTime); }
void Navigation::OnSceneUnloading(core::World&) { impl_->Clear(); }
void Navigation::OnSceneLoaded(core::World&) { impl_->Build(); }

std::optional<Vec3> Navigation::SamplePosition(Vec3 p, float maxDistance) const {
    // The search region is a box, whose corners lie farther away than maxDistance. With
    // maxDistance 1, a hit offset by 0.9 in both x and z is about 1.27 away, so the distance test
    // below rejects it.
    const float ext[3] = {maxDistance, maxDistance, maxDistance};
    dtPolyRef ref = 0;
    float out[3];
    if (!impl_->Nearest(&p.x, ext, ref, out)) return std::nullopt;
    const Vec3 q{out[0], out[1], out[2]};
    if (common::distance(p, q) > maxDistance) return std::nullopt;
    return q;
}

std::vector<Vec3> Navigation::CalculatePath(Vec3 from, Vec3 to) const {
    auto& s = *impl_;
    // Each end may lie up to 2 m off the mesh along x and z, and one agent height above or below
    // it.
    const float ext[3] = {2, s.settings.agentHeight, 2};
    dtPolyRef a = 0, b = 0;
    float pa[3], pb[3];
    if (!s.Nearest(&from.x, ext, a, pa) || !s.Nearest(&to.x, ext, b, pb)) return {};
    // Caps both the polygons of the corridor and the corners drawn from it, so the buffers can
    // stay on the stack.
    constexpr int kMax = 512;
    dtPolyRef polys[kMax];
    int n = 0;
    if (dtStatusFailed(s.query->findPath(a, b, pa, pb, &s.filter, polys, &n, kMax)) || n == 0) return {};
    // A cut-off target: walk to the end of the partial path.
    if (polys[n - 1] != b) s.query->closestPointOnPoly(polys[n - 1], pb, pb, nullptr);
    float corners[kMax * 3];
    int count = 0;
    // Pulls the corridor tight into corners, start and end included. Count stays 0 if nothing is
    // produced, which gives an empty path.
    s.query->findStraightPath(pa, pb, polys, n, corners, nullptr, nullptr, &count, kMax);
    std::vector<Vec3> out;
    for (int i = 0; i < count; ++i) out.push_back({corners[3 * i], corners[3 * i + 1], corners[3 * i + 2]});
    return out;
}

// ------------------------------------------------------------------ building

void Navigation::Impl::Clear() {
    // The slot numbers belong to the crowd about to be freed. The agents themselves stay listed
    // for the next Build.
    for (NavMeshAgent* a : agents) a->index_ = -1;
    // The crowd and the query hold plain pointers to the mesh, so they go before it.
    crowd.reset();
    query.reset();
    mesh.reset();
    info = {};
}

void Navigation::Impl::Build() {
    Clear();
    const auto t0 = std::chrono::steady_clock::now();
    const NavGeometry geo = CollectGeometry(world, settings);
    BuiltMesh built = BuildNavMesh(geo, settings, world.log());
    const auto t1 = std::chrono::steady_clock::now();
    // Three indices make a triangle: 36 indices count as 12. This and the build time are set
    // before the mesh test, so info keeps them even when nothing is walkable.
    info.sourceTriangles = static_cast<int>(geo.triangles.size() / 3);
    info.buildMilliseconds = std::chrono::duration<float, std::milli>(t1 - t0).count();
    if (!built.mesh) {
        world.log().Line("navmesh: no walkable geometry; agents stay off the mesh");
        return;
    }
    mesh = std::move(built.mesh);
    info.polygons = built.polygons;
    info.boundsMin = built.boundsMin;
    info.boundsMax = built.boundsMax;
    query.reset(dtAllocNavMeshQuery());
    crowd.reset(dtAllocCrowd());
    constexpr int kMaxAgents = 256;
    // The order of the tests matters: each allocation is checked before its init is called. 2048
    // limits the nodes of one path search, and the crowd is prepared for agents up to twice the
    // configured radius, 1 m for a radius of 0.5.
    if (!query || dtStatusFailed(query->init(mesh.get(), 2048)) || !crowd ||
        !crowd->init(kMaxAgents, settings.agentRadius * 2, mesh.get())) {
        world.log().Line("navmesh: out of memory for the mesh query; the scene has no navigation mesh");
        // Drops whatever half was set up and resets info, so hasMesh() and info() agree that there
        // is no mesh.
        Clear();
        return;
    }
    // Avoidance sampling of RecastDemo's "good" quality.
    dtObstacleAvoidanceParams avoid = *crowd->getObstacleAvoidanceParams(0);
    avoid.velBias = 0.5f;
    avoid.adaptiveDivs = 7;
    avoid.adaptiveRings = 2;
    avoid.adaptiveDepth = 3;
    crowd->setObstacleAvoidanceParams(0, &avoid);
    char line[160];
    std::snprintf(line, sizeof line, "navmesh: %d polygons from %d triangles, %.0f x %.0f m, built in %.1f ms",
                  info.polygons, info.sourceTriangles, info.boundsMax.x - info.boundsMin.x,
                  info.boundsMax.z - info.boundsMin.z, info.buildMilliseconds);
    world.log().Line(line);
    // Agents that had a target before the rebuild ask for it again, since the request died with
    // the old crowd. Place comes first because a request needs a slot; an agent off the new mesh
    // is skipped but stays listed.
    for (NavMeshAgent* a : agents)
        if (Place(*a) && a->hasTarget_) RequestTarget(*a);
}

bool Navigation::Impl::Nearest(const float* p, const float* extents, dtPolyRef& ref, float* out) const {
    if (!query) return false;
    ref = 0;
    // Detour reports success even when the box holds no polygon, leaving ref at 0, so both tests
    // are needed.
    return dtStatusSucceed(query->findNearestPoly(p, extents, &filter, &ref, out)) && ref != 0;
}

}  // namespace engine::nav
