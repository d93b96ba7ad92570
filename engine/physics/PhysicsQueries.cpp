/*
 * Answers ray, sphere-sweep and sphere-overlap queries against the physics world. A query first
 * calls Flush, then turns its arguments into a bounded segment or a probe sphere, hands a
 * collector to Bullet's broadphase or collision world, and reads the collector afterwards.
 * Filtering has two stages: a cheap layer test on the broadphase proxy, then a test of the
 * collider itself. Rays skip Bullet's world ray test: the collector walks the broadphase and
 * intersects the leaf shapes one by one. Hits travel as fractions of the segment and become world
 * distances only when the result is built.
 */
#include <BulletCollision/NarrowPhaseCollision/btRaycastCallback.h>

#include <algorithm>
#include <cmath>

#include "engine/core/World.h"
#include "engine/physics/PhysicsPrivate.h"

namespace engine::physics {

using common::Vec3;
using engine::core::LayerMask;

namespace {

// Both levels are needed because a compound body is one proxy with many colliders. If its group
// holds layers 3 and 5, a mask of layer 3 alone lets the proxy through, and the collider on layer
// 5 must still be turned away.
struct QueryFilter {
    LayerMask mask;
    bool hitTriggers;

    // Proxy level: the object holds at least one layer of the mask.
    bool Proxy(const btBroadphaseProxy* p) const { return (std::uint32_t(p->m_collisionFilterGroup) & mask.value) != 0; }
    // Collider level: its own layer and trigger flag.
    bool Accepts(const Collider* c) const {
        // The null checks come first, so callers may pass whatever the owner lookup returned. A
        // collider that passes has a state, which MakeHit relies on.
        return c && c->state() && mask.Contains(LayerOf(*c)) && (hitTriggers || !c->isTrigger());
    }
};

// Returns null for an object without an owner; QueryFilter::Accepts rejects that null, so callers
// need no check of their own.
Collider* HitCollider(const btCollisionObject* obj, int childIndex) {
    const auto* owner = static_cast<const ObjectOwner*>(obj->getUserPointer());
    return owner ? owner->At(childIndex) : nullptr;
}

// Bullet reports a compound's child number in the triangle index. Without shape info the result is
// -1, the index also used for an object that is not a compound.
int ChildIndex(const btCollisionWorld::LocalShapeInfo* info) { return info ? info->m_triangleIndex : -1; }

// The collider must have passed QueryFilter::Accepts, since its state is read here without a
// check.
RaycastHit MakeHit(Collider* c, const btVector3& point, const btVector3& normal, float distance) {
    RaycastHit h;
    h.point = FromBt(point);
    // Normals may arrive with any length. A zero normal is passed on as it is, because normalizing
    // it would divide by zero.
    h.normal = FromBt(normal.length2() > 0 ? normal.normalized() : normal);
    h.distance = distance;
    h.collider = c;
    h.rigidbody = c->state()->body;
    return h;
}

// One leaf shape against the ray, as a fraction of it. Boxes, spheres and capsules are
// solved directly (Bullet's general convex cast costs far more); other shapes go through
// Bullet.
// A ray that starts inside a shape does not hit it.
struct LeafHit {
    // Runs from 0 at the ray's start to 1 at its end. The normal beside it is in world space.
    float fraction;
    btVector3 normal;
};

// Slab test in the box's own space: the ray is inside the box while it is between both faces on
// all three axes, so the hit is the latest entry, provided it precedes the earliest exit. With
// half extent 1 and a ray from x = -3 to x = 1, t0 is 2/4 = 0.5 and t1 is 4/4 = 1, so it enters at
// 0.5 with normal -x.
std::optional<LeafHit> RayVsBox(const btBoxShape& box, const btTransform& xf, const btVector3& from, const btVector3& to) {
    const btVector3 half = box.getHalfExtentsWithMargin();
    const btVector3 o = xf.invXform(from);
    // For a pure rotation the transpose is the inverse. The direction is not normalized, so t
    // stays a fraction of the original ray.
    const btVector3 d = xf.getBasis().transpose() * (to - from);
    float enter = -BT_LARGE_FLOAT, exit = BT_LARGE_FLOAT;
    int axis = -1;
    for (int i = 0; i < 3; ++i) {
        // A ray parallel to these faces never crosses them: it misses if it starts outside the
        // slab, and otherwise the axis sets no limit. Skipping it also avoids dividing by zero.
        if (std::fabs(d[i]) < 1e-12f) {
            if (o[i] < -half[i] || o[i] > half[i]) return std::nullopt;
            continue;
        }
        float t0 = (-half[i] - o[i]) / d[i];
        float t1 = (half[i] - o[i]) / d[i];
        if (t0 > t1) std::swap(t0, t1);
        // The axis entered last supplies the normal. On an exact tie, as at an edge, the lower
        // axis keeps it.
        if (t0 > enter) {
            enter = t0;
            axis = i;
        }
        exit = std::min(exit, t1);
    }
    // No axis means the ray has practically no length. A negative entry means the start is inside
    // the box or already past it, and one above 1 lies beyond the ray's end.
    if (axis < 0 || enter > exit || enter < 0 || enter > 1) return std::nullopt;
    btVector3 n(0, 0, 0);
    n[axis] = d[axis] > 0 ? -1.0f : 1.0f;
    return LeafHit{enter, xf.getBasis() * n};
}

// Where the ray from + t d (t from 0 to 1) enters the ball of radius r round `center`; a
// ray starting inside does not.
std::optional<LeafHit> RayVsBall(const btVector3& center, float r, const btVector3& from, const btVector3& d) {
    // Solves a t² + 2b t + c = 0, where b is half the usual linear coefficient, so the factors 2
    // and 4 drop out. For radius 1 at the origin and a ray from x = -3 to x = 1: a = 16, b = -12,
    // c = 8, disc = 16, t = (12 - 4) / 16 = 0.5.
    const btVector3 m = from - center;
    const float a = d.length2();
    const float c = m.length2() - r * r;
    if (c < 0 || a <= 0) return std::nullopt;
    const float b = m.dot(d);
    const float disc = b * b - a * c;
    // A negative discriminant misses the ball; a positive b means the ray starts outside and heads
    // away.
    if (disc < 0 || b > 0) return std::nullopt;
    const float t = (-b - std::sqrt(disc)) / a;
    if (t < 0 || t > 1) return std::nullopt;
    // The offset from the center to the hit has length r, so the division yields a unit normal.
    return LeafHit{t, (m + d * t) / r};
}

std::optional<LeafHit> RayVsSphere(const btSphereShape& sphere, const btTransform& xf, const btVector3& from,
                                   const btVector3& to) {
    return RayVsBall(xf.getOrigin(), sphere.getRadius(), from, to - from);
}

// Bullet's capsule: a segment of half height h along its up axis, swept by radius r. The
// nearest entry of the ray into the cylinder between the caps or into either cap sphere.
std::optional<LeafHit> RayVsCapsule(const btCapsuleShape& capsule, const btTransform& xf, const btVector3& from,
                                    const btVector3& to) {
    const int up = capsule.getUpAxis();
    const float r = capsule.getRadius();
    const float h = capsule.getHalfHeight();
    const btVector3 o = xf.invXform(from);
    const btVector3 d = xf.getBasis().transpose() * (to - from);
    // Inside (nearer the segment than r) is no hit, as for the other shapes.
    const float along = std::clamp(o[up], -h, h);
    btVector3 axisPoint(0, 0, 0);
    axisPoint[up] = along;
    if ((o - axisPoint).length2() < r * r) return std::nullopt;
    std::optional<float> best;
    btVector3 normal(0, 0, 0);
    // The side: the ray projected across the axis against a circle of radius r.
    btVector3 oc = o, dc = d;
    oc[up] = 0;
    dc[up] = 0;
    const float a = dc.length2();
    // A ray parallel to the axis has no sideways motion and can enter only through a cap.
    if (a > 0) {
        const float b = oc.dot(dc);
        const float c = oc.length2() - r * r;
        const float disc = b * b - a * c;
        if (disc >= 0 && b < 0) {
            const float t = (-b - std::sqrt(disc)) / a;
            const float y = o[up] + d[up] * t;
            // The circle test treats the cylinder as endless, so an entry beyond the segment's
            // ends is dropped here and left to the caps.
            if (t >= 0 && t <= 1 && y >= -h && y <= h) {
                best = t;
                normal = (oc + dc * t) / r;
            }
        }
    }
    // The caps.
    for (const float end : {-h, h}) {
        btVector3 center(0, 0, 0);
        center[up] = end;
        // Each cap is tested as a whole ball. Its half within the cylinder cannot win wrongly,
        // since a ray reaching it from outside has entered the capsule earlier, and the smaller
        // fraction is kept.
        if (auto cap = RayVsBall(center, r, o, d); cap && (!best || cap->fraction < *best)) {
            best = cap->fraction;
            normal = cap->normal;
        }
    }
    if (!best) return std::nullopt;
    return LeafHit{*best, xf.getBasis() * normal};
}

struct LeafCallback final : btCollisionWorld::RayResultCallback {
    std::optional<LeafHit> hit;
    // Keeps triangle meshes in line with the solid shapes: a triangle met from behind, as from
    // inside a closed mesh, is no hit.
    LeafCallback() { m_flags |= btTriangleRaycastCallback::kF_FilterBackfaces; }
    btScalar addSingleResult(btCollisionWorld::LocalRayResult& r, bool normalInWorldSpace) override {
        // One shape can report several hits, such as many triangles of a mesh. The returned
        // fraction tells Bullet how far it still needs to look.
        if (hit && r.m_hitFraction >= hit->fraction) return m_closestHitFraction;
        const btVector3 n = normalInWorldSpace ? r.m_hitNormalLocal
                                               : r.m_collisionObject->getWorldTransform().getBasis() * r.m_hitNormalLocal;
        hit = LeafHit{r.m_hitFraction, n};
        m_closestHitFraction = r.m_hitFraction;
        return m_closestHitFraction;
    }
};

// The shapes RayVsLeaf solves itself rather than through Bullet.
bool SolvedDirectly(const btCollisionShape& shape) {
    // Keep this list in step with the switch in RayVsLeaf. It decides only whether the filter runs
    // before or after the intersection, so a mismatch costs time but does not change the hits.
    const int type = shape.getShapeType();
    return type == BOX_SHAPE_PROXYTYPE || type == SPHERE_SHAPE_PROXYTYPE || type == CAPSULE_SHAPE_PROXYTYPE;
}

std::optional<LeafHit> RayVsLeaf(btCollisionObject* obj, const btCollisionShape& shape, const btTransform& xf,
                                 const btVector3& from, const btVector3& to) {
    switch (shape.getShapeType()) {
        case BOX_SHAPE_PROXYTYPE: return RayVsBox(static_cast<const btBoxShape&>(shape), xf, from, to);
        case SPHERE_SHAPE_PROXYTYPE: return RayVsSphere(static_cast<const btSphereShape&>(shape), xf, from, to);
        case CAPSULE_SHAPE_PROXYTYPE: return RayVsCapsule(static_cast<const btCapsuleShape&>(shape), xf, from, to);
        default: {
            LeafCallback cb;
            // The leaf shape and its transform are passed apart from the object, so one child of a
            // compound can be tested alone.
            btCollisionWorld::rayTestSingle(btTransform(btQuaternion::getIdentity(), from),
                                            btTransform(btQuaternion::getIdentity(), to), obj, &shape, xf, cb);
            return cb.hit;
        }
    }
}

// Walks the broadphase along the ray and keeps one hit per collider (its nearest), in
// the order the broadphase visits them.
struct RayCollector final : btBroadphaseRayCallback {
    // The two ends must differ, as the direction is divided by its length; MakeRay returns only
    // rays of positive length.
    RayCollector(QueryFilter f, btVector3 from, btVector3 to, bool nearestOnly)
        : filter(f), from(from), to(to), nearestOnly(nearestOnly) {
        btVector3 dir = to - from;
        m_lambda_max = dir.length();
        dir /= m_lambda_max;
        for (int i = 0; i < 3; ++i) {
            // Bullet's box test multiplies by these inverses, so a zero component gets a huge
            // finite value in place of a division by zero. The signs then select the near and far
            // side of each box.
            m_rayDirectionInverse[i] = dir[i] == 0 ? BT_LARGE_FLOAT : 1 / dir[i];
            m_signs[i] = m_rayDirectionInverse[i] < 0;
        }
    }
    struct Entry {
        Collider* collider;
        float fraction;
        btVector3 normal;
    };
    QueryFilter filter;
    btVector3 from, to;
    bool nearestOnly;
    std::vector<Entry> hits;

    void Keep(Collider* c, const LeafHit& h) {
        // In this mode the list holds at most one entry, and on equal fractions the first hit
        // found stays.
        if (nearestOnly) {
            if (hits.empty()) hits.push_back({c, h.fraction, h.normal});
            else if (h.fraction < hits[0].fraction) hits[0] = {c, h.fraction, h.normal};
            return;
        }
        // A nearer hit on a known collider overwrites its entry in place: fractions 0.6 and then
        // 0.4 leave one entry of 0.4 at its original position.
        auto it = std::find_if(hits.begin(), hits.end(), [c](const Entry& e) { return e.collider == c; });
        if (it == hits.end()) hits.push_back({c, h.fraction, h.normal});
        else if (h.fraction < it->fraction) *it = {c, h.fraction, h.normal};
    }

    bool process(const btBroadphaseProxy* proxy) override {
        if (!filter.Proxy(proxy)) return true;
        auto* obj = static_cast<btCollisionObject*>(proxy->m_clientObject);
        const auto* owner = static_cast<const ObjectOwner*>(obj->getUserPointer());
        if (!owner) return true;
        const btCollisionShape* shape = obj->getCollisionShape();
        const btTransform& xf = obj->getWorldTransform();
        // Only a compound owner may take the cast below. A lone shape belongs to the collider at
        // index -1.
        if (!owner->compound) {
            Test(obj, owner->At(-1), *shape, xf);
            return true;
        }
        const auto* compound = static_cast<const btCompoundShape*>(shape);
        // The child number also indexes the owner's colliders, so the two orders must match.
        for (int i = 0; i < compound->getNumChildShapes(); ++i)
            Test(obj, owner->At(i), *compound->getChildShape(i), xf * compound->getChildTransform(i));
        return true;
    }

    // The filter reads the collider, its state and its object, which lie elsewhere in
    // memory; a shape solved directly needs only what is at hand. So those are tested first
    // and the filter is asked only about a hit (the same hits either way): a ray through a
    // compound body's bounds meets few of its limbs.
    void Test(btCollisionObject* obj, Collider* c, const btCollisionShape& shape, const btTransform& xf) {
        if (SolvedDirectly(shape)) {
            if (auto h = RayVsLeaf(obj, shape, xf, from, to))
                if (filter.Accepts(c)) Keep(c, *h);
        } else if (filter.Accepts(c)) {
            if (auto h = RayVsLeaf(obj, shape, xf, from, to)) Keep(c, *h);
        }
    }
};

struct SweepCollector final : btCollisionWorld::ConvexResultCallback {
    explicit SweepCollector(QueryFilter f) : filter(f) {}
    QueryFilter filter;
    Collider* collider = nullptr;
    btVector3 point, normal;

    bool needsCollision(btBroadphaseProxy* proxy) const override { return filter.Proxy(proxy); }

    btScalar addSingleResult(btCollisionWorld::LocalConvexResult& r, bool normalInWorldSpace) override {
        Collider* c = HitCollider(r.m_hitCollisionObject, ChildIndex(r.m_localShapeInfo));
        // Returning the unchanged fraction for a rejected collider keeps it from shortening the
        // sweep and hiding an accepted one behind it.
        if (!filter.Accepts(c) || r.m_hitFraction >= m_closestHitFraction) return m_closestHitFraction;
        m_closestHitFraction = r.m_hitFraction;
        // Stays null until a hit is accepted; point and normal mean something only once it is set.
        collider = c;
        point = r.m_hitPointLocal;
        normal = normalInWorldSpace ? r.m_hitNormalLocal
                                    : r.m_hitCollisionObject->getWorldTransform().getBasis() * r.m_hitNormalLocal;
        return m_closestHitFraction;
    }
};

struct OverlapCollector final : btCollisionWorld::ContactResultCallback {
    explicit OverlapCollector(QueryFilter f) : filter(f) {}
    QueryFilter filter;
    std::vector<Collider*> found;

    bool needsCollision(btBroadphaseProxy* proxy) const override { return filter.Proxy(proxy); }

    btScalar addSingleResult(btManifoldPoint& cp, const btCollisionObjectWrapper* w0, int, int index0,
                             const btCollisionObjectWrapper* w1, int, int index1) override {
        // Bullet also reports near pairs that are still apart. Exact touch, distance 0, counts as
        // overlap.
        if (cp.getDistance() > 0) return 0;
        // The query sphere is one side; the other is a world object.
        const bool zeroIsQuery = w0->getCollisionObject()->getUserPointer() == nullptr;
        const btCollisionObjectWrapper* w = zeroIsQuery ? w1 : w0;
        const int index = zeroIsQuery ? index1 : index0;
        Collider* c = HitCollider(w->getCollisionObject(), index);
        // A collider stored on the leaf shape itself takes precedence over the one found by index.
        if (auto* leaf = static_cast<Collider*>(w->getCollisionShape()->getUserPointer())) c = leaf;
        // Several contact points can name the same collider, which is listed once.
        if (filter.Accepts(c) && std::find(found.begin(), found.end(), c) == found.end()) found.push_back(c);
        return 0;
    }
};

struct Ray {
    btVector3 from, to;
    float length = 0;
};

// Infinite rays end just past the farthest corner of everything in the world.
std::optional<Ray> MakeRay(btDbvtBroadphase& broadphase, Vec3 origin, Vec3 direction, float maxDistance) {
    const Vec3 dir = direction.normalized();
    // Written as a negation so that a NaN distance is refused as well.
    if (dir.sqrMagnitude() == 0 || !(maxDistance > 0)) return std::nullopt;
    btVector3 lo, hi;
    broadphase.getBroadphaseAabb(lo, hi);
    const btVector3 o = ToBt(origin);
    float reach = 0;
    for (int i = 0; i < 8; ++i) {
        // The three low bits of i choose low or high per axis: i = 5 (binary 101) gives high x,
        // low y, high z.
        const btVector3 corner(i & 1 ? hi.x() : lo.x(), i & 2 ? hi.y() : lo.y(), i & 4 ? hi.z() : lo.z());
        reach = std::max(reach, (corner - o).length());
    }
    // With a farthest corner 50 away, an infinite request becomes 51 long, while a request for 10
    // stays 10. A finite length is needed because the end point and the hit fractions are computed
    // from it.
    const float length = std::min(maxDistance, reach + 1.0f);
    if (!(length > 0) || !std::isfinite(length)) return std::nullopt;
    return Ray{o, o + ToBt(dir) * length, length};
}
QueryFilter Filter(const engine::core::World& world, LayerMask mask, QueryTriggerInteraction q) {
    // Only UseGlobal consults the project setting; of the other values, Collide includes triggers
    // and anything else leaves them out.
    const bool triggers = q == QueryTriggerInteraction::UseGlobal ? world.project().queriesHitTriggers
                                                                  : q == QueryTriggerInteraction::Collide;
    return {mask, triggers};
}

}  // namespace

std::optional<RaycastHit> PhysicsWorld::Raycast(Vec3 origin, Vec3 direction, float maxDistance, LayerMask mask,
                                                QueryTriggerInteraction triggers) {
    // Must precede MakeRay, which reads the broadphase bounds to limit the ray.
    impl_->Flush();
    const auto ray = MakeRay(impl_->broadphase, origin, direction, maxDistance);
    if (!ray) return std::nullopt;
    RayCollector cb(Filter(impl_->world, mask, triggers), ray->from, ray->to, true);
    impl_->broadphase.rayTest(ray->from, ray->to, cb);
    if (cb.hits.empty()) return std::nullopt;
    const auto& h = cb.hits.front();
    // The fraction gives both results: on a ray of length 20, a fraction of 0.25 is a point and
    // distance 5 from the origin.
    return MakeHit(h.collider, ray->from.lerp(ray->to, h.fraction), h.normal, h.fraction * ray->length);
}

std::vector<RaycastHit> PhysicsWorld::RaycastAll(Vec3 origin, Vec3 direction, float maxDistance, LayerMask mask,
                                                 QueryTriggerInteraction triggers) {
    impl_->Flush();
    std::vector<RaycastHit> out;
    const auto ray = MakeRay(impl_->broadphase, origin, direction, maxDistance);
    if (!ray) return out;
    RayCollector cb(Filter(impl_->world, mask, triggers), ray->from, ray->to, false);
    impl_->broadphase.rayTest(ray->from, ray->to, cb);
    out.reserve(cb.hits.size());
    // Results are not sorted by distance; a caller that needs the nearest first must sort them.
    for (const auto& h : cb.hits)
        out.push_back(MakeHit(h.collider, ray->from.lerp(ray->to, h.fraction), h.normal, h.fraction * ray->length));
    return out;
}

std::optional<RaycastHit> PhysicsWorld::SphereCast(Vec3 origin, float radius, Vec3 direction, float maxDistance,
                                                   LayerMask mask, QueryTriggerInteraction triggers) {
    impl_->Flush();
    const auto ray = MakeRay(impl_->broadphase, origin, direction, maxDistance);
    if (!ray || !(radius > 0)) return std::nullopt;
    btSphereShape sphere(radius);
    SweepCollector cb(Filter(impl_->world, mask, triggers));
    impl_->dynamics.convexSweepTest(&sphere, btTransform(btQuaternion::getIdentity(), ray->from),
                                    btTransform(btQuaternion::getIdentity(), ray->to), cb);
    if (!cb.collider) return std::nullopt;
    // The distance is how far the sphere's center travelled, while the point is where its surface
    // touched, so the two differ by more than rounding.
    return MakeHit(cb.collider, cb.point, cb.normal, cb.m_closestHitFraction * ray->length);
}

std::vector<Collider*> PhysicsWorld::OverlapSphere(Vec3 center, float radius, LayerMask mask,
                                                   QueryTriggerInteraction triggers) {
    impl_->Flush();
    if (!(radius > 0)) return {};
    btSphereShape sphere(radius);
    // The probe is never added to the world and borrows the sphere above, so both need to live
    // only until contactTest returns.
    btCollisionObject probe;
    probe.setCollisionShape(&sphere);
    probe.setWorldTransform(btTransform(btQuaternion::getIdentity(), ToBt(center)));
    OverlapCollector cb(Filter(impl_->world, mask, triggers));
    impl_->dynamics.contactTest(&probe, cb);
    return cb.found;
}

// Works on the given collider alone, with no Flush and no layer or trigger filter.
Vec3 PhysicsWorld::ClosestPoint(const Collider& collider, Vec3 point) { return collider.ClosestPoint(point); }

}  // namespace engine::physics
