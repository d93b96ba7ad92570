// From the level's static colliders to a Detour mesh: the solo-mesh Recast pipeline.
#include <DetourNavMeshBuilder.h>
#include <Recast.h>

#include <algorithm>
#include <cmath>

#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"
#include "engine/core/World.h"
#include "engine/nav/NavPrivate.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/CapsuleCollider.h"
#include "engine/physics/MeshCollider.h"
#include "engine/physics/SphereCollider.h"

namespace engine::nav {

using common::Vec3;
using physics::Collider;

namespace {

// Appends one collider's triangles to the shared NavGeometry. Vertices are flat x, y, z triples
// and triangles are flat index triples; `walkable` gets one entry per triangle, so triangles must
// be added through Triangle to keep the two arrays in step.
struct GeometryWriter {
    NavGeometry& g;
    bool walkableLayer;

    int Vertex(Vec3 p) {
        g.vertices.insert(g.vertices.end(), {p.x, p.y, p.z});
        return static_cast<int>(g.vertices.size() / 3 - 1);
    }
    void Triangle(int a, int b, int c) {
        g.triangles.insert(g.triangles.end(), {a, b, c});
        g.walkable.push_back(walkableLayer ? 1 : 0);
    }
    // A box (centre, three half axes) with every face's normal (v1 - v0) × (v2 - v0) outward,
    // the convention Recast's slope test reads.
    void Box(Vec3 c, Vec3 ax, Vec3 ay, Vec3 az) {
        int v[8];
        // The bits of i choose the signs of the half axes: bit 0 for ax, bit 1 for ay, bit 2 for
        // az. Corner 5 (binary 101) is thus c + ax - ay + az.
        for (int i = 0; i < 8; ++i)
            v[i] = Vertex(c + ax * ((i & 1) ? 1.0f : -1.0f) + ay * ((i & 2) ? 1.0f : -1.0f) + az * ((i & 4) ? 1.0f : -1.0f));
        static const int faces[6][4] = {{0, 2, 6, 4}, {1, 5, 7, 3}, {0, 4, 5, 1}, {2, 3, 7, 6}, {0, 1, 3, 2}, {4, 6, 7, 5}};
        for (const auto& f : faces) {
            int q[4] = {v[f[0]], v[f[1]], v[f[2]], v[f[3]]};
            const Vec3 p0 = At(q[0]), p1 = At(q[1]), p2 = At(q[2]);
            // p0 - c points to the outer side of the face, so a negative dot product means the
            // normal points inward, and swapping the second and fourth corners reverses the
            // winding. Face {0, 2, 6, 4} lies on the -ax side but its normal comes out along +ax,
            // so it becomes {0, 4, 6, 2}. Without this a floor could read as a ceiling.
            if (common::dot(common::cross(p1 - p0, p2 - p0), p0 - c) < 0) std::swap(q[1], q[3]);
            Triangle(q[0], q[1], q[2]);
            Triangle(q[0], q[2], q[3]);
        }
    }
    Vec3 At(int i) const { return {g.vertices[3 * i], g.vertices[3 * i + 1], g.vertices[3 * i + 2]}; }
};

// Each shape is brought into world space here, so the later steps need no transforms.
void AddCollider(GeometryWriter& out, const Collider& c) {
    const core::Transform& t = c.transform();
    const Vec3 s = t.lossyScale();
    const common::Quat r = t.rotation();
    // The centre goes through the whole transform, while the half axes are scaled and then
    // rotated. Absolute scale keeps the extents positive under a mirroring scale.
    auto box = [&](Vec3 center, Vec3 half) {
        out.Box(t.TransformPoint(center), r * Vec3{half.x * std::fabs(s.x), 0, 0}, r * Vec3{0, half.y * std::fabs(s.y), 0},
                r * Vec3{0, 0, half.z * std::fabs(s.z)});
    };
    switch (c.kind()) {
        case Collider::Kind::Box: {
            const auto& b = static_cast<const physics::BoxCollider&>(c);
            box(b.center(), b.size() * 0.5f);
            break;
        }
        // Round shapes stand in as their boxes: they matter as obstacles, not as floors.
        case Collider::Kind::Sphere: {
            const auto& sp = static_cast<const physics::SphereCollider&>(c);
            // The largest axis scale sets the radius: radius 0.5 under scale (1, 3, 2) gives 1.5.
            // The box stays aligned to the world axes, as turning a sphere changes nothing.
            const float k = std::max({std::fabs(s.x), std::fabs(s.y), std::fabs(s.z)});
            const float rr = sp.radius() * k;
            out.Box(t.TransformPoint(sp.center()), Vec3{rr, 0, 0}, Vec3{0, rr, 0}, Vec3{0, 0, rr});
            break;
        }
        case Collider::Kind::Capsule: {
            const auto& cap = static_cast<const physics::CapsuleCollider&>(c);
            Vec3 half{cap.radius(), cap.radius(), cap.radius()};
            // Half the height replaces the radius along the capsule's own axis: radius 0.5, height
            // 2, direction 1 gives (0.5, 1, 0.5). The clamp keeps a bad direction from indexing
            // outside the vector.
            half[std::clamp(cap.direction(), 0, 2)] = cap.height() * 0.5f;
            box(cap.center(), half);
            break;
        }
        case Collider::Kind::Mesh: {
            const auto& m = static_cast<const physics::MeshCollider&>(c);
            // Taken before the vertices are appended, because the collider's indices count from
            // its own first vertex and must be shifted past those already in the geometry.
            const int base = static_cast<int>(out.g.vertices.size() / 3);
            for (const Vec3& p : m.vertices()) out.Vertex(t.TransformPoint(p));
            const auto& idx = m.indices();
            for (size_t i = 0; i + 2 < idx.size(); i += 3)
                out.Triangle(base + static_cast<int>(idx[i]), base + static_cast<int>(idx[i + 1]),
                             base + static_cast<int>(idx[i + 2]));
            break;
        }
    }
}

}  // namespace

// Colliders on layers outside walkableLayers are collected too, marked not walkable: they must
// still block and carve the ground around them.
NavGeometry CollectGeometry(core::World& world, const NavMeshSettings& settings) {
    NavGeometry g;
    for (const auto& obj : world.objects()) {
        if (!obj->activeInHierarchy()) continue;
        for (const Collider* c : obj->GetComponents<Collider>()) {
            // Only what never moves: bodies are not baked, triggers do not block.
            if (!c->enabled() || c->isTrigger() || c->attachedRigidbody()) continue;
            GeometryWriter out{g, settings.walkableLayers.Contains(obj->layer())};
            AddCollider(out, *c);
        }
    }
    return g;
}

namespace {

// Recast's intermediate fields of one tile, freed together.
struct Fields {
    rcHeightfield* solid = nullptr;
    rcCompactHeightfield* chf = nullptr;
    rcContourSet* cset = nullptr;
    rcPolyMesh* pmesh = nullptr;
    rcPolyMeshDetail* dmesh = nullptr;
    ~Fields() {
        rcFreeHeightField(solid);
        rcFreeCompactHeightfield(chf);
        rcFreeContourSet(cset);
        rcFreePolyMesh(pmesh);
        rcFreePolyMeshDetail(dmesh);
    }
};

// Three outcomes: `failed` set means the build broke; `failed` null with null `data` means a tile
// with nothing to walk on; otherwise `data` is a Detour allocation that the caller must hand on or
// free.
struct TileData {
    unsigned char* data = nullptr;
    int size = 0;
    int polygons = 0;
    const char* failed = nullptr;  // the step that failed
};

// One tile of the solo-mesh pipeline over the triangles that reach into it (cfg holds
// the tile's box, border included).
TileData BuildTile(const NavGeometry& geo, const std::vector<unsigned char>& areas, const std::vector<int>& tris,
                   const rcConfig& cfg, int tx, int ty, const NavMeshSettings& s) {
    TileData out;
    rcContext ctx(false);
    // Its destructor releases whatever was allocated so far on every return below, the early ones
    // included.
    Fields f;
    auto fail = [&](const char* step) {
        out.failed = step;
        return out;
    };
    f.solid = rcAllocHeightfield();
    if (!f.solid || !rcCreateHeightfield(&ctx, *f.solid, cfg.width, cfg.height, cfg.bmin, cfg.bmax, cfg.cs, cfg.ch))
        return fail("heightfield");
    const int nv = static_cast<int>(geo.vertices.size() / 3);
    std::vector<int> idx;
    std::vector<unsigned char> area;
    idx.reserve(tris.size() * 3);
    // Only this tile's triangles are listed, but their indices still point into the whole level's
    // vertex array, which is why the full vertex count is passed along.
    for (int t : tris) {
        idx.insert(idx.end(), {geo.triangles[3 * t], geo.triangles[3 * t + 1], geo.triangles[3 * t + 2]});
        area.push_back(areas[t]);
    }
    if (!rcRasterizeTriangles(&ctx, geo.vertices.data(), nv, idx.data(), area.data(), static_cast<int>(tris.size()),
                              *f.solid, cfg.walkableClimb))
        return fail("rasterising");
    // The order matters: this pass can turn spans walkable again, such as a low kerb within
    // climbing reach, so the two passes that remove ledges and places without headroom must come
    // after it.
    rcFilterLowHangingWalkableObstacles(&ctx, cfg.walkableClimb, *f.solid);
    rcFilterLedgeSpans(&ctx, cfg.walkableHeight, cfg.walkableClimb, *f.solid);
    rcFilterWalkableLowHeightSpans(&ctx, cfg.walkableHeight, *f.solid);
    f.chf = rcAllocCompactHeightfield();
    if (!f.chf || !rcBuildCompactHeightfield(&ctx, cfg.walkableHeight, cfg.walkableClimb, *f.solid, *f.chf))
        return fail("compact heightfield");
    // Pulls the walkable area back from walls and drops by the agent's radius, so that paths can
    // treat the agent as a point. It has to precede the regions, which are cut from what remains.
    if (!rcErodeWalkableArea(&ctx, cfg.walkableRadius, *f.chf)) return fail("erosion");
    // Monotone regions: half the cost of watershed; our floors are boxes and ramps.
    if (!rcBuildRegionsMonotone(&ctx, *f.chf, cfg.borderSize, cfg.minRegionArea, cfg.mergeRegionArea))
        return fail("regions");
    f.cset = rcAllocContourSet();
    if (!f.cset || !rcBuildContours(&ctx, *f.chf, cfg.maxSimplificationError, cfg.maxEdgeLen, *f.cset))
        return fail("contours");
    // Not a failure: walkable ground may touch only the tile's border or vanish in the erosion.
    // The caller skips a tile without data.
    if (f.cset->nconts == 0) return out;
    f.pmesh = rcAllocPolyMesh();
    if (!f.pmesh || !rcBuildPolyMesh(&ctx, *f.cset, cfg.maxVertsPerPoly, *f.pmesh)) return fail("polygons");
    f.dmesh = rcAllocPolyMeshDetail();
    if (!f.dmesh || !rcBuildPolyMeshDetail(&ctx, *f.pmesh, *f.chf, cfg.detailSampleDist, cfg.detailSampleMaxError, *f.dmesh))
        return fail("detail mesh");
    if (f.pmesh->npolys == 0) return out;
    // Detour's default filter passes only polygons with a flag set.
    for (int i = 0; i < f.pmesh->npolys; ++i) f.pmesh->flags[i] = 1;

    dtNavMeshCreateParams p{};
    p.verts = f.pmesh->verts;
    p.vertCount = f.pmesh->nverts;
    p.polys = f.pmesh->polys;
    p.polyAreas = f.pmesh->areas;
    p.polyFlags = f.pmesh->flags;
    p.polyCount = f.pmesh->npolys;
    p.nvp = f.pmesh->nvp;
    p.detailMeshes = f.dmesh->meshes;
    p.detailVerts = f.dmesh->verts;
    p.detailVertsCount = f.dmesh->nverts;
    p.detailTris = f.dmesh->tris;
    p.detailTriCount = f.dmesh->ntris;
    // These three are in world units, unlike the fields of the same names in cfg, which count
    // cells.
    p.walkableHeight = s.agentHeight;
    p.walkableRadius = s.agentRadius;
    p.walkableClimb = s.agentClimb;
    p.tileX = tx;
    p.tileY = ty;
    // The box comes from the polygon mesh, not from cfg: the polygon mesh's box has the border
    // taken off, and its vertices are cell counts measured from that corner.
    rcVcopy(p.bmin, f.pmesh->bmin);
    rcVcopy(p.bmax, f.pmesh->bmax);
    p.cs = cfg.cs;
    p.ch = cfg.ch;
    p.buildBvTree = true;
    if (!dtCreateNavMeshData(&p, &out.data, &out.size)) return fail("mesh data");
    out.polygons = f.pmesh->npolys;
    return out;
}

}  // namespace

// Marks walkable triangles, sorts all triangles into a grid of tiles, builds the tiles that have
// walkable ground and joins them in one Detour mesh. It is all or nothing: a failing tile discards
// the tiles already added, and the caller gets an empty BuiltMesh.
BuiltMesh BuildNavMesh(const NavGeometry& geo, const NavMeshSettings& s, core::Log& log) {
    BuiltMesh result;
    const int nv = static_cast<int>(geo.vertices.size() / 3);
    const int nt = static_cast<int>(geo.triangles.size() / 3);
    if (nt == 0) return result;

    // Walkable where the layer says so and the slope allows it; everything else blocks.
    std::vector<unsigned char> areas(static_cast<size_t>(nt), RC_NULL_AREA);
    // Comparing cosines avoids an arccosine per triangle. With a limit of 45 degrees the threshold
    // is about 0.707: a 30 degree ramp has n.y / len of 0.866 and passes, a wall gives 0 and a
    // downward face is negative.
    const float cosSlope = std::cos(s.agentSlope / 180.0f * 3.14159265f);
    auto vert = [&](int t, int k) { return &geo.vertices[3 * geo.triangles[3 * t + k]]; };
    bool anyWalkable = false;
    for (int i = 0; i < nt; ++i) {
        if (!geo.walkable[i]) continue;
        const float *a = vert(i, 0), *b = vert(i, 1), *c = vert(i, 2);
        const Vec3 n = common::cross(Vec3{b[0] - a[0], b[1] - a[1], b[2] - a[2]}, Vec3{c[0] - a[0], c[1] - a[1], c[2] - a[2]});
        const float len = n.magnitude();
        // The length test comes first so that a triangle without area never divides by zero; it
        // keeps RC_NULL_AREA.
        if (len > 0 && n.y / len > cosSlope) {
            areas[i] = RC_WALKABLE_AREA;
            anyWalkable = true;
        }
    }
    if (!anyWalkable) return result;

    rcConfig cfg{};
    // Cells half the agent's radius across: a third would keep narrow gaps a little truer
    // but costs 2.25 times as much, and the large maps must build within 100 ms.
    cfg.cs = s.agentRadius / 2;
    // Heights come in whole cells (a floor may read one cell high): thin cells keep agents
    // on their floor and cost little, since spans are counted per column.
    cfg.ch = 0.05f;
    cfg.walkableSlopeAngle = s.agentSlope;
    // Rounding leans to the cautious side: headroom and radius go up, climb goes down. At 0.05 per
    // cell a height of 1.83 becomes 37 cells and a climb of 0.42 becomes 8.
    cfg.walkableHeight = static_cast<int>(std::ceil(s.agentHeight / cfg.ch));
    cfg.walkableClimb = static_cast<int>(std::floor(s.agentClimb / cfg.ch));
    cfg.walkableRadius = static_cast<int>(std::ceil(s.agentRadius / cfg.cs));
    cfg.maxEdgeLen = static_cast<int>(12 / cfg.cs);
    cfg.maxSimplificationError = 1.3f;
    // Region areas are counted in cells, so their size on the ground changes with the agent's
    // radius: at a cell size of 0.25, 64 cells cover 4 square metres.
    cfg.minRegionArea = 8 * 8;
    cfg.mergeRegionArea = 20 * 20;
    cfg.maxVertsPerPoly = 6;
    cfg.detailSampleDist = cfg.cs * 6;
    cfg.detailSampleMaxError = cfg.ch;
    cfg.tileSize = 64;
    // Each tile also sees a strip of its neighbours' ground, so erosion and regions come out alike
    // on both sides of a seam. As a cell is half the radius, walkableRadius is 2, the border 5 and
    // the full width 64 + 10 = 74 cells.
    cfg.borderSize = cfg.walkableRadius + 3;
    cfg.width = cfg.height = cfg.tileSize + 2 * cfg.borderSize;
    float bmin[3], bmax[3];
    rcCalcBounds(geo.vertices.data(), nv, bmin, bmax);
    // Coordinates far beyond any level (or not finite) would overflow the grid: such a
    // scene gets no mesh, and says so.
    const double spanX = (static_cast<double>(bmax[0]) - bmin[0]) / cfg.cs;
    const double spanZ = (static_cast<double>(bmax[2]) - bmin[2]) / cfg.cs;
    // Written as a negated "less than" so that a NaN span is refused as well. It must run before
    // rcCalcGridSize, which converts the spans to int.
    if (!(spanX < 1e6 && spanZ < 1e6)) {
        log.Line("navmesh: the level spans more than 1000000 cells; the scene has no navigation mesh");
        return result;
    }
    int gw = 0, gh = 0;
    rcCalcGridSize(bmin, bmax, cfg.cs, &gw, &gh);
    // Rounds up so the last partial tile counts: 130 cells need (130 + 63) / 64 = 3 tiles.
    const int tilesX = (gw + cfg.tileSize - 1) / cfg.tileSize, tilesZ = (gh + cfg.tileSize - 1) / cfg.tileSize;
    const float tileWorld = cfg.tileSize * cfg.cs, border = cfg.borderSize * cfg.cs;

    // Levels are mostly air: only tiles that walkable ground reaches into are built, each
    // from the triangles that reach into it.
    std::vector<std::vector<int>> tileTris(static_cast<size_t>(tilesX * tilesZ));
    std::vector<char> tileWalkable(tileTris.size(), 0);
    for (int i = 0; i < nt; ++i) {
        float lo[2] = {1e30f, 1e30f}, hi[2] = {-1e30f, -1e30f};
        for (int k = 0; k < 3; ++k) {
            const float* v = vert(i, k);
            lo[0] = std::min(lo[0], v[0]), hi[0] = std::max(hi[0], v[0]);
            lo[1] = std::min(lo[1], v[2]), hi[1] = std::max(hi[1], v[2]);
        }
        // Widening by the border also puts a triangle into tiles that see it only in their border.
        // With tiles 16 wide, a border of 1.25 and bmin at 0, a triangle from x = 17 to 20 gets x0
        // = 0 (15.75 / 16) and x1 = 1 (21.25 / 16). The clamps keep the level's outer edges inside
        // the grid.
        const int x0 = std::max(0, static_cast<int>((lo[0] - border - bmin[0]) / tileWorld));
        const int x1 = std::min(tilesX - 1, static_cast<int>((hi[0] + border - bmin[0]) / tileWorld));
        const int z0 = std::max(0, static_cast<int>((lo[1] - border - bmin[2]) / tileWorld));
        const int z1 = std::min(tilesZ - 1, static_cast<int>((hi[1] + border - bmin[2]) / tileWorld));
        for (int z = z0; z <= z1; ++z)
            for (int x = x0; x <= x1; ++x) {
                tileTris[static_cast<size_t>(z * tilesX + x)].push_back(i);
                if (areas[i] == RC_WALKABLE_AREA) tileWalkable[static_cast<size_t>(z * tilesX + x)] = 1;
            }
    }
    int candidates = 0;
    for (char w : tileWalkable) candidates += w;

    dtNavMeshParams params{};
    rcVcopy(params.orig, bmin);
    params.tileWidth = params.tileHeight = tileWorld;
    // Tile and polygon numbers share one 32-bit reference, and Detour's init refuses to leave
    // fewer than 10 bits for its salt, so the two get at most 22. For 100 candidates tileBits is
    // 7, giving 128 tile slots and 15 bits for polygons.
    int tileBits = 1;
    while ((1 << tileBits) < candidates) ++tileBits;
    params.maxTiles = 1 << tileBits;
    params.maxPolys = 1 << std::min(16, 22 - tileBits);
    result.mesh.reset(dtAllocNavMesh());
    if (!result.mesh || dtStatusFailed(result.mesh->init(&params))) {
        log.Line("navmesh: the level needs " + std::to_string(candidates) + " tiles, too many for one mesh");
        return BuiltMesh{};
    }
    bool boundsSet = false;
    for (int z = 0; z < tilesZ; ++z)
        for (int x = 0; x < tilesX; ++x) {
            const size_t slot = static_cast<size_t>(z * tilesX + x);
            if (!tileWalkable[slot]) continue;
            rcConfig tc = cfg;
            // The box must measure exactly cfg.width cells. With cells of 0.25 and bmin at 0, tile
            // 1 runs from 14.75 to 33.25, which is 18.5 or 74 cells.
            tc.bmin[0] = bmin[0] + x * tileWorld - border;
            tc.bmin[1] = bmin[1];
            tc.bmin[2] = bmin[2] + z * tileWorld - border;
            tc.bmax[0] = bmin[0] + (x + 1) * tileWorld + border;
            tc.bmax[1] = bmax[1];
            tc.bmax[2] = bmin[2] + (z + 1) * tileWorld + border;
            TileData tile = BuildTile(geo, areas, tileTris[slot], tc, x, z, s);
            if (tile.failed) {
                log.Line(std::string("navmesh: ") + tile.failed + " failed; the scene has no navigation mesh");
                return BuiltMesh{};
            }
            if (!tile.data) continue;
            // With DT_TILE_FREE_DATA the mesh owns the buffer once the tile is added; when adding
            // fails it is still ours, hence the dtFree.
            if (dtStatusFailed(result.mesh->addTile(tile.data, tile.size, DT_TILE_FREE_DATA, 0, nullptr))) {
                dtFree(tile.data);
                log.Line("navmesh: a tile did not fit; the scene has no navigation mesh");
                return BuiltMesh{};
            }
            result.polygons += tile.polygons;
        }
    // The box around the polygons' corners.
    const dtNavMesh& built = *result.mesh;
    for (int i = 0; i < built.getMaxTiles(); ++i) {
        const dtMeshTile* t = built.getTile(i);
        // Slots stay empty where the count was rounded up to a power of two or a candidate tile
        // produced no data.
        if (!t || !t->header) continue;
        for (int v = 0; v < t->header->vertCount; ++v) {
            const Vec3 p{t->verts[3 * v], t->verts[3 * v + 1], t->verts[3 * v + 2]};
            // The first corner seeds both bounds, so their initial values never stretch the box.
            result.boundsMin = boundsSet ? common::Min(result.boundsMin, p) : p;
            result.boundsMax = boundsSet ? common::Max(result.boundsMax, p) : p;
            boundsSet = true;
        }
    }
    // Every candidate tile can turn out empty; the caller then gets no mesh instead of one without
    // polygons.
    if (result.polygons == 0) return BuiltMesh{};
    return result;
}

}  // namespace engine::nav
