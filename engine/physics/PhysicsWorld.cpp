/*
 * Connects the engine's colliders, rigidbodies and joints to one Bullet dynamics world. Each
 * component gets a state object when it is added; dirty marks put off placing and rebuilding until
 * Flush, which handles colliders first and then the bodies whose shapes they make up. A solid
 * collider under a body lends its shape to that body, while static colliders and triggers get a
 * Bullet object of their own. User pointers and user indices on Bullet's shapes and objects lead
 * back to colliders, layers and materials, which the filter and material callbacks read. Shapes
 * are borrowed by raw pointer, so a body or object must let go of a shape before the collider's
 * state frees it.
 */
#include "engine/physics/PhysicsWorld.h"

#include <BulletCollision/CollisionDispatch/btCompoundCollisionAlgorithm.h>
#include <BulletCollision/CollisionDispatch/btCompoundCompoundCollisionAlgorithm.h>

#include <algorithm>
#include <bit>
#include <cmath>
#include <new>

#include <sanitizer/asan_interface.h>
#include <sys/mman.h>

#include "common/Assert.h"
#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"
#include "engine/core/World.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/CapsuleCollider.h"
#include "engine/physics/MeshCollider.h"
#include "engine/physics/PhysicsPrivate.h"
#include "engine/physics/SphereCollider.h"

namespace engine::physics {

using common::Vec3;
using engine::core::Ref;

// The smaller id goes into the high half, so both orders of a pair give one key: (7, 3) and (3, 7)
// both become (3 << 32) | 7.
std::uint64_t PairKey(std::uint32_t a, std::uint32_t b) {
    if (a > b) std::swap(a, b);
    return (std::uint64_t{a} << 32) | b;
}

int LayerOf(const Collider& c) { return c.gameObject().layer(); }

// Sums up the owner's colliders in one flag on the Bullet object, so that PairFilter can rule out
// ignored pairs without touching the owner. It has to run again whenever an ignoreCount changes;
// IgnoreCollision gets that by marking the collider dirty.
void MarkIgnores(btCollisionObject& obj, const ObjectOwner& owner) {
    bool any = false;
    for (Collider* c : owner.colliders) any = any || c->state()->ignoreCount > 0;
    obj.setUserIndex(any ? kHasIgnores : 0);
}

void CopyMaterial(btCollisionObject& obj, const ObjectOwner& owner) {
    if (owner.compound || owner.colliders.empty()) {
        // SideMaterial takes a negative index as "no copy here" and goes through the collider
        // instead.
        obj.setUserIndex2(-1);  // looked up per child
        return;
    }
    const PhysicMaterial& m = owner.colliders.front()->material();
    obj.setFriction(m.dynamicFriction);
    obj.setRestitution(m.bounciness);
    // Both combine modes share one int, friction in the low byte and bounce above it. Modes 2 and
    // 1 give 2 | (1 << 8) = 258, which SideMaterial splits again into 258 & 0xff = 2 and 258 >> 8
    // = 1. The packed value must stay non-negative, because -1 means that there is no copy.
    obj.setUserIndex2(static_cast<int>(m.frictionCombine) | (static_cast<int>(m.bounceCombine) << 8));
}

// Finds the collider behind one side of a contact. A collider's own shape names it directly; a
// mesh triangle and a shape from ShareShape carry no collider, so the object's owner answers for
// them. This relies on every object's user pointer being either null or an ObjectOwner.
Collider* LeafCollider(const btCollisionObjectWrapper* wrap) {
    if (auto* c = static_cast<Collider*>(wrap->getCollisionShape()->getUserPointer())) return c;
    // A triangle of a mesh: the object is the mesh collider's own.
    auto* owner = static_cast<const ObjectOwner*>(wrap->getCollisionObject()->getUserPointer());
    return owner ? owner->At(-1) : nullptr;
}

// Replaces the list and rebuilds what is derived from it: ids stays parallel to colliders, index
// for index. With exactly one collider, heardBy caches the behaviour lists of the collider's
// object and, if it is a different one, of the body's object. The body field must therefore be set
// before this call, as PlaceCollider does; with no collider or several, heardBy stays empty.
void ObjectOwner::Set(std::vector<Collider*> list) {
    colliders = std::move(list);
    ids.clear();
    for (Collider* c : colliders) ids.push_back(ColliderState::Id(*c));
    heardBy = {};
    if (colliders.size() == 1) {
        const auto& go = colliders.front()->gameObject();
        heardBy[0] = &go.behaviours();
        if (body && &body->gameObject() != &go) heardBy[1] = &body->gameObject().behaviours();
    }
}

namespace {

ObjectOwner* OwnerOf(const btCollisionObject* o) { return static_cast<ObjectOwner*>(o->getUserPointer()); }

// The material a contact point sees on one side: a single-shape object carries a copy
// (this runs for every point of every step); compound children and mesh triangles are
// looked up through their collider.
bool SideMaterial(const btCollisionObjectWrapper* w, PhysicMaterial& out) {
    const btCollisionObject* o = w->getCollisionObject();
    // The shapes are equal only when the wrapper stands for the whole object. For a compound child
    // or a mesh triangle the wrapper holds the part while the object holds the whole, so the
    // copied values are skipped even where the index is valid.
    if (w->getCollisionShape() == o->getCollisionShape() && o->getUserIndex2() >= 0) {
        out.dynamicFriction = o->getFriction();
        out.bounciness = o->getRestitution();
        out.frictionCombine = static_cast<PhysicMaterialCombine>(o->getUserIndex2() & 0xff);
        out.bounceCombine = static_cast<PhysicMaterialCombine>(o->getUserIndex2() >> 8);
        return true;
    }
    const Collider* c = LeafCollider(w);
    if (!c) return false;
    out = c->material();
    return true;
}

// Materials are per collider, so they are combined per contact point.
bool CombineMaterials(btManifoldPoint& cp, const btCollisionObjectWrapper* w0, int, int,
                      const btCollisionObjectWrapper* w1, int, int) {
    PhysicMaterial a, b;
    // When a side has no collider, the point keeps the friction and restitution that Bullet had
    // already worked out from the two objects.
    if (!SideMaterial(w0, a) || !SideMaterial(w1, b)) return false;
    cp.m_combinedFriction = PhysicMaterial::Combine(a.dynamicFriction, a.frictionCombine, b.dynamicFriction,
                                                    b.frictionCombine);
    cp.m_combinedRestitution = PhysicMaterial::Combine(a.bounciness, a.bounceCombine, b.bounciness, b.bounceCombine);
    return true;
}

// Pairs of one compound child with another shape: the layer matrix and ignored pairs
// apply per collider, not per body.
bool ChildPairAllowed(const btCollisionShape* s0, const btCollisionShape* s1) {
    const auto* a = static_cast<const Collider*>(s0->getUserPointer());
    const auto* b = static_cast<const Collider*>(s1->getUserPointer());
    // Exactly one of the two shapes names a collider.
    if (!a != !b) {
        // A shared shape names its layer instead of its collider (which ignores no one).
        const Collider* known = a ? a : b;
        const int sharedLayer = (a ? s1 : s0)->getUserIndex();
        // Bullet starts user indices at -1, so a negative value means that the shape was never
        // given a layer. Without a layer or a world to ask, the pair is let through.
        if (sharedLayer < 0 || !known->state()) return true;
        const int la = a ? LayerOf(*a) : sharedLayer;
        const int lb = b ? LayerOf(*b) : sharedLayer;
        // Row la of the matrix holds one bit per layer. With la = 3 and lb = 5 the pair is allowed
        // if bit 5 of matrix[3] is set.
        return (known->state()->world->matrix[la] >> lb) & 1u;
    }
    if (!a || !b) return true;
    const ColliderState* sa = a->state();
    const ColliderState* sb = b->state();
    if (!sa || !sb || sa->world != sb->world) return true;
    const auto& m = sa->world->matrix;
    if (!((m[LayerOf(*a)] >> LayerOf(*b)) & 1u)) return false;
    // An ignored pair raises the count on both colliders, so if either count is zero the set
    // lookup can be skipped.
    return !(sa->ignoreCount && sb->ignoreCount && sa->world->Ignored(*a, *b));
}

// Broadphase pairs: the layer matrix, then only pairs that can push or report something.
struct PairFilter final : btOverlapFilterCallback {
    explicit PairFilter(PhysicsWorld::Impl& w) : world(w) {}
    PhysicsWorld::Impl& world;

    bool needBroadphaseCollision(btBroadphaseProxy* p0, btBroadphaseProxy* p1) const override {
        // Group and mask are the ones given to AddToWorld. For a compound body they are unions
        // over its colliders, so passing here only means that some child may match;
        // ChildPairAllowed then decides child by child.
        if (!(p0->m_collisionFilterGroup & p1->m_collisionFilterMask) ||
            !(p1->m_collisionFilterGroup & p0->m_collisionFilterMask))
            return false;
        // Called for every overlapping pair of moving objects every step: flags first,
        // the owners only when needed.
        auto* o0 = static_cast<const btCollisionObject*>(p0->m_clientObject);
        auto* o1 = static_cast<const btCollisionObject*>(p1->m_clientObject);
        const bool trigger = (o0->getCollisionFlags() | o1->getCollisionFlags()) & btCollisionObject::CF_NO_CONTACT_RESPONSE;
        // Two objects that cannot be pushed have nothing to solve between them. Triggers are
        // exempt because they report overlaps rather than push.
        if (!trigger && o0->isStaticOrKinematicObject() && o1->isStaticOrKinematicObject()) return false;
        // Both sides must carry the flag, since an ignored pair is counted on both of its
        // colliders. One flagged side alone means that its ignored partner is some other object.
        const bool ignoring = o0->getUserIndex() == kHasIgnores && o1->getUserIndex() == kHasIgnores;
        if (!trigger && !ignoring) return true;
        const ObjectOwner* w0 = OwnerOf(o0);
        const ObjectOwner* w1 = OwnerOf(o1);
        if (!w0 || !w1) return true;
        if (trigger) {
            // A trigger pair needs a rigidbody on at least one side, so two static volumes that
            // overlap report nothing.
            if (!w0->body && !w1->body) return false;
            if (w0->body == w1->body) return false;  // a trigger and its own body
        }
        // Only when both sides are single shapes can the whole pair be dropped. If one is a
        // compound, ignoring one child must not cut off its siblings, so ChildPairAllowed settles
        // it.
        if (ignoring && !w0->compound && !w1->compound) {
            const Collider* a = w0->At(-1);
            const Collider* b = w1->At(-1);
            if (a && b && world.Ignored(*a, *b)) return false;
        }
        return true;
    }
};

Vec3 Abs(Vec3 v) { return {std::fabs(v.x), std::fabs(v.y), std::fabs(v.z)}; }

// Builds the Bullet shape for a collider with the world scale baked into its dimensions, because
// Bullet poses carry only position and rotation. A changed scale thus needs a new shape. The
// result points back at the collider. A mesh without triangles or vertices gives null, which
// callers have to expect.
std::unique_ptr<btCollisionShape> BuildShape(Collider& c, ColliderState& st, Vec3 scale) {
    std::unique_ptr<btCollisionShape> shape;
    switch (c.kind()) {
        case Collider::Kind::Box: {
            auto& box = static_cast<BoxCollider&>(c);
            // A mirrored scale gives negative sizes, while Bullet wants positive half extents;
            // size (1, 1, 1) under scale (-2, 1, 1) becomes half extents (1, 0.5, 0.5).
            const Vec3 half = Abs(common::scale(box.size(), scale)) * 0.5f;
            auto s = std::make_unique<btBoxShape>(ToBt(half));
            // Bullet keeps the margin inside the box; thin boxes need a thinner one.
            const float smallest = std::min({half.x, half.y, half.z});
            // At a half extent of 0.2 this equals Bullet's usual margin of 0.04, so the change is
            // gradual. A plate of half thickness 0.1 gets 0.02. The outer size of the box stays
            // the same.
            if (smallest < 0.2f) s->setMargin(std::max(0.0f, smallest * 0.2f));
            shape = std::move(s);
            break;
        }
        case Collider::Kind::Sphere: {
            auto& sphere = static_cast<SphereCollider&>(c);
            // A sphere cannot be stretched, so the largest axis decides: radius 0.5 under scale
            // (1, 3, 2) gives 1.5.
            const float k = std::max({std::fabs(scale.x), std::fabs(scale.y), std::fabs(scale.z)});
            shape = std::make_unique<btSphereShape>(std::max(0.0f, sphere.radius() * k));
            break;
        }
        case Collider::Kind::Capsule: {
            auto& cap = static_cast<CapsuleCollider&>(c);
            const int d = std::clamp(cap.direction(), 0, 2);
            const Vec3 s = Abs(scale);
            const float along = s[d];
            // The two axes other than d, found by wrapping around: for d = 1 they are 2 and 0. The
            // larger one scales the radius, as the cross-section has to stay round.
            const float across = std::max(s[(d + 1) % 3], s[(d + 2) % 3]);
            const float r = std::max(0.0f, cap.radius() * across);
            // The collider's height includes both caps, while Bullet wants only the part between
            // them. Radius 0.5 and height 2 along Y under scale (2, 3, 1) give r = 1 and 2 * 3 - 2
            // = 4. A capsule shorter than its two caps ends up as a sphere.
            const float cylinder = std::max(0.0f, cap.height() * along - 2 * r);
            if (d == 0) shape = std::make_unique<btCapsuleShapeX>(r, cylinder);
            else if (d == 1) shape = std::make_unique<btCapsuleShape>(r, cylinder);
            else shape = std::make_unique<btCapsuleShapeZ>(r, cylinder);
            break;
        }
        case Collider::Kind::Mesh: {
            auto& mesh = static_cast<MeshCollider&>(c);
            const auto& v = mesh.vertices();
            const auto& idx = mesh.indices();
            // Whole triangles only: 8 indices make 2 triangles and the last 2 indices are left
            // out.
            const size_t triangles = idx.size() / 3;
            if (triangles == 0 || v.empty()) return nullptr;
            if (mesh.convex()) {
                auto hull = std::make_unique<btConvexHullShape>();
                // The false puts off the bounds update, which would otherwise run for every point;
                // recalcLocalAabb does it once after the loop.
                for (const Vec3& p : v) hull->addPoint(ToBt(common::scale(p, scale)), false);
                hull->recalcLocalAabb();
                hull->setMargin(0.01f);
                shape = std::move(hull);
                break;
            }
            // Bullet's index array keeps pointers into these vectors and does not copy them, so
            // they live in the collider's state next to the shape. Changing them while the shape
            // is in use would pull the data from under it; PlaceCollider takes the object out of
            // the world before it comes here.
            st.meshVertices.clear();
            for (const Vec3& p : v) st.meshVertices.push_back(ToBt(common::scale(p, scale)));
            st.meshIndices.clear();
            for (size_t i = 0; i < triangles * 3; ++i) {
                KINETIC_ASSERT(idx[i] < v.size(), "mesh index inside the vertex list");
                // In builds where the assert does nothing, a bad index is clamped to the last
                // vertex, so Bullet never reads past the array.
                st.meshIndices.push_back(static_cast<int>(std::min<size_t>(idx[i], v.size() - 1)));
            }
            st.meshArray = std::make_unique<btTriangleIndexVertexArray>(
                static_cast<int>(triangles), st.meshIndices.data(), static_cast<int>(3 * sizeof(int)),
                static_cast<int>(st.meshVertices.size()), &st.meshVertices[0][0],
                static_cast<int>(sizeof(btVector3)));
            shape = std::make_unique<btBvhTriangleMeshShape>(st.meshArray.get(), true);
            break;
        }
    }
    // LeafCollider and ChildPairAllowed depend on this link from the shape to its collider.
    shape->setUserPointer(&c);
    return shape;
}

// Volume of the bounding box, not of the shape itself: a sphere of radius 1 counts as 8. It serves
// only as a weight for sharing mass between the children of a compound. The lower bound keeps the
// sum above zero, so the division by it is defined for flat shapes too.
float Volume(const btCollisionShape& s) {
    btVector3 lo, hi;
    s.getAabb(btTransform::getIdentity(), lo, hi);
    const btVector3 d = hi - lo;
    return std::max(1e-6f, d.x() * d.y() * d.z());
}

}  // namespace

// ------------------------------------------------------------------ states

ColliderState::ColliderState(PhysicsWorld::Impl& w, Collider& c) : world(&w) { EnsureId(w, c); }

// Id 0 means "none yet". The id is stored on the collider and not in its state, so it survives the
// state, and with it the ignored pairs that are filed under it.
void ColliderState::EnsureId(PhysicsWorld::Impl& w, Collider& c) {
    if (c.id_ == 0) c.id_ = w.nextColliderId++;
}

ColliderState::~ColliderState() {
    // The object must leave the world before its shape goes.
    if (object && object->getBroadphaseHandle()) world->RemoveFromWorld(object.get(), false);
}

namespace {

// No motion state is passed, so poses are copied to and from the body by hand. Damping is zero
// because drag is applied outside Bullet, and the inertia here is a placeholder until
// UpdateMassProperties sets the real one.
btRigidBody::btRigidBodyConstructionInfo BodyInfo(const PhysicsWorld::Impl& w, const Rigidbody& rb, btCollisionShape* shape) {
    btRigidBody::btRigidBodyConstructionInfo info(rb.mass(), nullptr, shape, btVector3(0, 0, 0));
    info.m_linearDamping = 0;
    info.m_angularDamping = 0;
    info.m_linearSleepingThreshold = w.linearSleep;
    info.m_angularSleepingThreshold = w.angularSleep;
    info.m_startWorldTransform = Pose(rb.transform().position(), rb.transform().rotation());
    return info;
}

// Slots of one size cut from large blocks, in address order while fresh, and reused
// through a free list; blocks are kept for the next level. One thread, like the worlds.
// Under the address sanitizer a slot not handed out is unreadable (the macros do nothing
// in other builds), so a state used after its body went is caught as without the pool.
// A block is one 2 MiB page where the system allows it: a step walks every body several
// times, and with thousands of them small pages would cost a page-table walk per body
// and pass.
class SlotPool {
public:
    // Rounds the size up to a multiple of the alignment, so that slots laid end to end all stay
    // aligned: 1000 bytes at alignment 16 become (1015 / 16) * 16 = 1008.
    SlotPool(size_t size, size_t align) : size_((size + align - 1) / align * align) {}
    void* Take() {
        if (free_) {
            void* slot = free_;
            ASAN_UNPOISON_MEMORY_REGION(slot, size_);
            // A free slot holds the link to the next free one in its first bytes. It must be
            // unpoisoned before this read and the link taken before the caller writes over it.
            free_ = *static_cast<void**>(slot);
            return slot;
        }
        if (static_cast<size_t>(end_ - next_) < size_) Grow();  // no block yet: both null, 0 left
        void* slot = next_;
        next_ += size_;
        ASAN_UNPOISON_MEMORY_REGION(slot, size_);
        return slot;
    }
    void Give(void* slot) {
        *static_cast<void**>(slot) = free_;
        // The link has to be written before the slot is poisoned, since the sanitizer would report
        // a write after that. The last slot given back is the first one handed out again.
        free_ = slot;
        ASAN_POISON_MEMORY_REGION(slot, size_);
    }

private:
    static constexpr size_t kBlock = size_t{2} << 20;
    void Grow() {
        // Aligned to its own size, so that the block can be backed by a single huge page.
        auto* block = static_cast<char*>(::operator new(kBlock, std::align_val_t{kBlock}));
#ifdef MADV_HUGEPAGE
        // Only a hint: the result is not checked, and if the kernel declines, the block works with
        // ordinary pages.
        madvise(block, kBlock, MADV_HUGEPAGE);
#endif
        ASAN_POISON_MEMORY_REGION(block, kBlock);
        blocks_.push_back(block);
        // Fresh slots come from the new block from now on. What was left of the previous block is
        // smaller than a slot and stays unused.
        next_ = block;
        end_ = block + kBlock;
    }
    size_t size_;
    void* free_ = nullptr;
    char* next_ = nullptr;  // the fresh part of the newest block
    char* end_ = nullptr;
    std::vector<char*> blocks_;
};

SlotPool& BodyPool() {
    // Never destroyed: states may outlive any static that would own it.
    static auto* pool = new SlotPool(sizeof(BodyState), alignof(BodyState));
    return *pool;
}

}  // namespace

void* BodyState::operator new(size_t size) {
    // The pool knows one slot size only. A derived class with more fields would not fit and needs
    // an allocation of its own.
    KINETIC_ASSERT(size == sizeof(BodyState), "body states are made whole");
    return BodyPool().Take();
}
void BodyState::operator delete(void* p, size_t) { BodyPool().Give(p); }

BodyState::BodyState(PhysicsWorld::Impl& w, Rigidbody& rb)
    : body(BodyInfo(w, rb, &emptyShape)), component(&rb), transform(&rb.transform()), world(&w) {
    body.setUserPointer(&owner);
    // Gravity and drag are applied by our own pre-step, in our order.
    body.setFlags((body.getFlags() | BT_DISABLE_WORLD_GRAVITY) & ~BT_ENABLE_GYROSCOPIC_FORCE_IMPLICIT_BODY);
    body.setGravity(btVector3(0, 0, 0));
    // Bullet calls the contact-added hook only for contacts in which at least one object has this
    // flag, so per-collider materials depend on it.
    body.setCollisionFlags(body.getCollisionFlags() | btCollisionObject::CF_CUSTOM_MATERIAL_CALLBACK);
    owner.body = &rb;
    // Both poses start equal, so there is no movement to blend before the first step.
    previousPose = currentPose = body.getWorldTransform();
}

BodyState::~BodyState() {
    // Bullet keeps raw pointers to the body, so it has to leave the world before its memory goes
    // back to the pool. RemoveBody clears inWorld after doing this itself, which keeps it from
    // happening twice.
    if (inWorld) world->RemoveFromWorld(&body, false);
}

// ------------------------------------------------------------------ world

PhysicsWorld::Impl::Impl(engine::core::World& w, PhysicsWorld& s)
    : world(w),
      self(s),
      dispatcher(&configuration),
      dynamics(&dispatcher, &broadphase, &solver, &configuration) {
    const auto& project = w.project();
    matrix = project.collisionMask;
    gravity = ToBt(project.gravity);
    // Turns an energy per unit of mass into a speed: from e = v² / 2 follows v = sqrt(2e), so a
    // threshold of 0.005 gives 0.1. Negative settings count as 0.
    linearSleep = std::sqrt(2 * std::max(0.0f, project.sleepThreshold));
    defaultMaxAngularVelocity = project.defaultMaxAngularSpeed;
    dynamics.setGravity(btVector3(0, 0, 0));
    // With this off, Bullet refreshes the bounds of active objects only. Code that moves a resting
    // or static object must call updateSingleAabb itself, or the broadphase goes on using the old
    // place.
    dynamics.setForceUpdateAllAabbs(false);
    btContactSolverInfo& info = dynamics.getSolverInfo();
    info.m_restitutionVelocityThreshold = project.bounceThreshold;
    info.m_numIterations = std::max(1, project.solverIterations);
    filter = std::make_unique<PairFilter>(*this);
    broadphase.getOverlappingPairCache()->setOverlapFilterCallback(filter.get());
    // Bullet's hooks are process-wide; every world installs the same functions, which
    // find their world through the colliders.
    gContactAddedCallback = &CombineMaterials;
    gCompoundChildShapePairCallback = &ChildPairAllowed;
    gCompoundCompoundChildShapePairCallback = &ChildPairAllowed;
}

PhysicsWorld::Impl::~Impl() {
    // Components that outlive the world (it is normally removed after them) let go.
    for (Joint* j : joints) JointState::Slot(*j).reset();
    for (BodyState* st : bodies) BodyState::Slot(*st->component).reset();
    for (Collider* c : colliders) ColliderState::Slot(*c).reset();
}

// For each active object, bodies are added before colliders and colliders before joints. The order
// between objects does not matter: AddBody marks the colliders below it that are already known,
// and placement waits until Flush.
PhysicsWorld::PhysicsWorld(engine::core::World& world) : impl_(std::make_unique<Impl>(world, *this)) {
    // Components created before the physics was installed join now.
    for (const auto& obj : world.objects()) {
        if (!obj->activeInHierarchy()) continue;
        for (auto* rb : obj->GetComponents<Rigidbody>())
            if (rb->enabled()) impl_->AddBody(*rb);
        for (auto* c : obj->GetComponents<Collider>())
            if (c->enabled()) impl_->AddCollider(*c);
        for (auto* j : obj->GetComponents<Joint>())
            if (j->enabled()) impl_->AddJoint(*j);
    }
}
PhysicsWorld::~PhysicsWorld() = default;

Vec3 PhysicsWorld::gravity() const { return FromBt(impl_->gravity); }
void PhysicsWorld::SetGravity(Vec3 g) { impl_->gravity = ToBt(g); }

void PhysicsWorld::Simulate(float dt) { impl_->Step(dt); }

void PhysicsWorld::OnFrameStart(engine::core::World&) { impl_->RestorePhysicsPoses(); }
void PhysicsWorld::OnFixedStep(engine::core::World& w) { impl_->Step(w.time().fixedDeltaTime); }
void PhysicsWorld::OnLateFrame(engine::core::World&) { impl_->ShowRenderPoses(); }
// While a scene unloads, WakeTouching returns at once, so removing many objects does not scan all
// contacts for each of them or wake bodies that are about to go.
void PhysicsWorld::OnSceneUnloading(engine::core::World&) { impl_->unloading = true; }
void PhysicsWorld::OnSceneLoaded(engine::core::World&) { impl_->unloading = false; }

// Works for colliders that are not registered at the moment as well: the pair is stored by id, and
// AddCollider picks up the count later.
void PhysicsWorld::IgnoreCollision(Collider& a, Collider& b, bool ignore) {
    if (&a == &b) return;
    auto& s = *impl_;
    ColliderState::EnsureId(s, a);
    ColliderState::EnsureId(s, b);
    // Set returns false when nothing changed. Stopping here keeps ignoreCount exact, as ignoring
    // the same pair twice must not count twice.
    if (!s.ignored.Set(ColliderState::Id(a), ColliderState::Id(b), ignore)) return;
    for (Collider* c : {&a, &b}) {
        if (ColliderState* st = c->state()) {
            st->ignoreCount += ignore ? 1 : -1;
            // Re-inserting the objects drops a contact that is already there (or finds
            // one that was filtered before).
            s.MarkDirty(*c);
        }
    }
}

bool PhysicsWorld::GetIgnoreCollision(const Collider& a, const Collider& b) const {
    return impl_->Ignored(a, b);
}

void PhysicsWorld::IgnoreLayerCollision(int layerA, int layerB, bool ignore) {
    if (layerA < 0 || layerA > 31 || layerB < 0 || layerB > 31) return;
    auto& m = impl_->matrix;
    // Row and column are both updated, so the matrix stays symmetric. Ignoring layers 8 and 10
    // clears bit 10 of row 8 and bit 8 of row 10.
    auto set = [&](int row, int col) {
        if (ignore) m[row] &= ~(1u << col);
        else m[row] |= 1u << col;
    };
    set(layerA, layerB);
    set(layerB, layerA);
    // The rows were copied into the collision masks when the objects were inserted, so the
    // affected colliders have to be inserted again before the new matrix counts.
    impl_->ResetPairsOf(layerA, layerB);
}

bool PhysicsWorld::GetIgnoreLayerCollision(int layerA, int layerB) const {
    if (layerA < 0 || layerA > 31 || layerB < 0 || layerB > 31) return false;
    return !((impl_->matrix[layerA] >> layerB) & 1u);
}

bool PhysicsWorld::Impl::Ignored(const Collider& a, const Collider& b) const {
    const auto ia = ColliderState::Id(a), ib = ColliderState::Id(b);
    // An id of 0 was never part of a stored pair, so the lookup is skipped.
    return ia && ib && ignored.Has(ia, ib);
}

bool PhysicsWorld::Impl::IgnoredPairs::Has(std::uint32_t a, std::uint32_t b) const { return pairs.count(PairKey(a, b)) != 0; }

// Keeps two views of the same facts: pairs answers "is this pair ignored", partners lists the
// other ids for each id. Returns false, with both untouched, if the pair is already in the wanted
// state.
bool PhysicsWorld::Impl::IgnoredPairs::Set(std::uint32_t a, std::uint32_t b, bool ignore) {
    const std::uint64_t key = PairKey(a, b);
    if (ignore ? !pairs.insert(key).second : pairs.erase(key) == 0) return false;
    for (auto [self, other] : {std::pair{a, b}, std::pair{b, a}}) {
        auto& list = partners[self];
        if (ignore) list.push_back(other);
        else std::erase(list, other);
        // Empty lists are dropped, so an id is found in partners only if it has at least one
        // ignored pair. Forget and CountOf build on this.
        if (list.empty()) partners.erase(self);
    }
    return true;
}

int PhysicsWorld::Impl::IgnoredPairs::CountOf(std::uint32_t id) const {
    const auto it = partners.find(id);
    return it == partners.end() ? 0 : static_cast<int>(it->second.size());
}

void PhysicsWorld::Impl::IgnoredPairs::Forget(std::uint32_t id) {
    const auto it = partners.find(id);
    if (it == partners.end()) return;
    for (std::uint32_t other : it->second) {
        pairs.erase(PairKey(id, other));
        auto o = partners.find(other);
        // The partner's entry exists because Set enters every pair under both ids. This also
        // relies on no id being paired with itself, which IgnoreCollision rules out; otherwise the
        // list being walked would change.
        std::erase(o->second, id);
        if (o->second.empty()) partners.erase(o);
    }
    partners.erase(id);
}

// Takes colliders of either layer, not just those that touch each other, because the mask of every
// object on the two layers is out of date. Trigger pairs are narrower: only those with one
// collider on each layer are reset.
void PhysicsWorld::Impl::ResetPairsOf(int layerA, int layerB) {
    for (Collider* c : colliders) {
        const int l = LayerOf(*c);
        if (l == layerA || l == layerB) MarkDirty(*c);
    }
    // Trigger pairs across the two layers start over (exit now, enter if still inside).
    std::vector<std::uint64_t> gone;
    for (auto& [key, p] : triggers) {
        Collider* a = p.a.get();
        Collider* b = p.b.get();
        if (!a || !b) continue;
        const int la = LayerOf(*a), lb = LayerOf(*b);
        if ((la == layerA && lb == layerB) || (la == layerB && lb == layerA)) gone.push_back(key);
    }
    for (auto key : gone) triggers[key].lastStep = 0;
}

// ------------------------------------------------------------------ registration

void PhysicsWorld::Impl::AddBody(Rigidbody& rb) {
    auto& slot = BodyState::Slot(rb);
    if (slot) return;
    slot = std::make_unique<BodyState>(*this, rb);
    bodies.push_back(slot.get());
    bodiesUnsorted = true;
    slot->parent = rb.transform().parent();
    ApplyBodyType(rb);
    MarkDirty(rb);
    // Colliders below (down to the next body) join this one.
    for (Collider* c : rb.gameObject().GetComponentsInChildren<Collider>())
        if (c->state()) MarkDirty(*c);
}

void PhysicsWorld::Impl::RemoveBody(Rigidbody& rb) {
    auto& slot = BodyState::Slot(rb);
    if (!slot) return;
    BodyState& st = *slot;
    for (Joint* j : joints) {
        JointState* js = j->state();
        // A constraint holds references to its two bodies, so it has to go before either of them
        // does. The joint's own state stays registered.
        if (js && (js->builtBody == &rb || js->builtConnected == &rb)) js->Release();
    }
    for (Collider* c : st.members) {
        ColliderState* cs = c->state();
        // Clearing the body and the placed flag here keeps PlaceCollider from looking for the old
        // body's state, which is gone by the time the collider is placed again.
        cs->body = nullptr;
        cs->placed = false;
        followers.erase(std::remove(followers.begin(), followers.end(), c), followers.end());
        DropTriggerPairs(*c);
        MarkDirty(*c);
    }
    st.members.clear();
    if (st.inWorld) {
        RemoveFromWorld(&st.body, true);
        st.inWorld = false;
    }
    // While a render pose is showing, the transform is not where the physics has the body. Writing
    // currentPose back leaves the object at its simulated place.
    if (st.renderPoseShown) SetTransformPose(st, st.currentPose);
    bodies.erase(std::remove(bodies.begin(), bodies.end(), &st), bodies.end());
    // Bodies below it now hang from the next one up.
    bodiesUnsorted = true;
    anyDirty = true;
    // Has to come last, since st refers into the state that is destroyed here.
    slot.reset();
}

void PhysicsWorld::Impl::AddCollider(Collider& c) {
    auto& slot = ColliderState::Slot(c);
    if (slot) return;
    slot = std::make_unique<ColliderState>(*this, c);
    colliders.push_back(&c);
    // Ignores set while the collider was away still count.
    slot->ignoreCount = ignored.CountOf(ColliderState::Id(c));
    MarkDirty(c);
}

void PhysicsWorld::Impl::RemoveCollider(Collider& c) {
    auto& slot = ColliderState::Slot(c);
    if (!slot) return;
    ColliderState& st = *slot;
    EndPairsOf(c);
    if (st.object && st.object->getBroadphaseHandle()) RemoveFromWorld(st.object.get(), true);
    if (Rigidbody* rb = st.body) {
        BodyState* bs = rb->state();
        // Taken from the member list before RebuildBody, which collects its shapes from that list;
        // otherwise the new shape would include this collider again.
        bs->members.erase(std::remove(bs->members.begin(), bs->members.end(), &c), bs->members.end());
        // The body's compound still holds this collider's shape: rebuild it now.
        if (st.placed && !st.object) RebuildBody(*rb);
    }
    colliders.erase(std::remove(colliders.begin(), colliders.end(), &c), colliders.end());
    followers.erase(std::remove(followers.begin(), followers.end(), &c), followers.end());
    // Frees the shape, so this must follow every step that takes the shape out of the world or out
    // of the body.
    slot.reset();
}

void PhysicsWorld::Impl::MarkDirty(Collider& c) {
    ColliderState* st = c.state();
    // The dirty flag keeps a collider from being queued twice. A collider without state is left
    // alone, because registering it will mark it anyway.
    if (!st || st->dirty) return;
    st->dirty = true;
    dirtyColliders.emplace_back(&c);
    anyDirty = true;
}

void PhysicsWorld::Impl::MarkDirty(Rigidbody& rb) {
    BodyState* st = rb.state();
    if (!st) return;
    if (!st->dirty) {
        st->dirty = true;
        dirtyBodies.emplace_back(&rb);
    }
    anyDirty = true;
}

void PhysicsWorld::Impl::AddJoint(Joint& j) {
    auto& slot = JointState::Slot(j);
    if (slot) return;
    slot = std::make_unique<JointState>(*this);
    joints.push_back(&j);
}

void PhysicsWorld::Impl::RemoveJoint(Joint& j) {
    auto& slot = JointState::Slot(j);
    if (!slot) return;
    slot.reset();
    joints.erase(std::remove(joints.begin(), joints.end(), &j), joints.end());
}

JointState::~JointState() { Release(); }

// Can be called again at no cost: with no constraint there is nothing to remove. The constraint
// leaves the dynamics world before it is freed, because that world holds a raw pointer to it.
void JointState::Release() {
    if (constraint) world->dynamics.removeConstraint(constraint.get());
    constraint.reset();
    builtBody = builtConnected = nullptr;
}

// ------------------------------------------------------------------ placement

bool JoinsBodies(const Collider& c) {
    return c.kind() != Collider::Kind::Mesh || static_cast<const MeshCollider&>(c).convex();
}

// Walks up from the collider's own object and takes the nearest rigidbody that is registered. One
// without state, such as a disabled one, is passed over and the search goes on above it.
Rigidbody* PhysicsWorld::Impl::FindBody(const Collider& c) const {
    if (!JoinsBodies(c)) return nullptr;
    for (const engine::core::Transform* t = &c.transform(); t; t = t->parent())
        if (auto* rb = t->gameObject().GetComponent<Rigidbody>(); rb && rb->state()) return rb;
    return nullptr;
}

// The centre goes through the full transform, so scale moves it: centre (0, 1, 0) under scale 2
// sits 2 units up. Only position and rotation are returned, because BuildShape has already put the
// scale into the shape.
btTransform PhysicsWorld::Impl::LeafPose(const Collider& c) const {
    const engine::core::Transform& t = c.transform();
    Vec3 center;
    switch (c.kind()) {
        case Collider::Kind::Box: center = static_cast<const BoxCollider&>(c).center(); break;
        case Collider::Kind::Sphere: center = static_cast<const SphereCollider&>(c).center(); break;
        case Collider::Kind::Capsule: center = static_cast<const CapsuleCollider&>(c).center(); break;
        case Collider::Kind::Mesh: break;
    }
    return Pose(t.TransformPoint(center), t.rotation());
}

void PhysicsWorld::Impl::AddToWorld(btCollisionObject* obj, int group, int mask) {
    // Rigid bodies must go through addRigidBody, static ones too, so that the dynamics world also
    // keeps them in its own lists. RemoveFromWorld makes the same split.
    if (auto* rb = btRigidBody::upcast(obj)) dynamics.addRigidBody(rb, group, mask);
    else dynamics.addCollisionObject(obj, group, mask);
    inBullet.insert(obj);
    ++insertedSinceOptimize;
}

void PhysicsWorld::Impl::WakeTouching(const btCollisionObject* obj) {
    if (unloading) return;
    for (int i = 0, n = dispatcher.getNumManifolds(); i < n; ++i) {
        btPersistentManifold* m = dispatcher.getManifoldByIndexInternal(i);
        const btCollisionObject* other = m->getBody0() == obj ? m->getBody1() : m->getBody1() == obj ? m->getBody0() : nullptr;
        // inBullet holds the objects that are in the world now. The check keeps a contact whose
        // other object has already left from being used to wake it.
        if (other && inBullet.contains(other)) const_cast<btCollisionObject*>(other)->activate();
    }
}

// Waking comes before removal because it finds the neighbours through contact manifolds, and
// Bullet drops those along with the object.
void PhysicsWorld::Impl::RemoveFromWorld(btCollisionObject* obj, bool wakeTouching) {
    // Bodies resting on it would otherwise sleep in the air.
    if (wakeTouching) WakeTouching(obj);
    inBullet.erase(obj);
    if (auto* rb = btRigidBody::upcast(obj)) dynamics.removeRigidBody(rb);
    else dynamics.removeCollisionObject(obj);
}

// Brings Bullet up to date with the marks collected since the last call.
void PhysicsWorld::Impl::Flush() {
    SyncMovedCompounds();
    if (!anyDirty) return;
    // Cleared before the work starts, so that a mark set while placing shows up again at the check
    // further down.
    anyDirty = false;
    // Colliders first: they choose their body (which marks it), then bodies rebuild.
    auto pending = std::move(dirtyColliders);
    dirtyColliders.clear();
    for (auto& ref : pending)
        if (Collider* c = ref.get(); c && c->state()) {
            c->state()->dirty = false;
            PlaceCollider(*c);
        }
    // Taken only after the colliders are placed, so bodies marked by PlaceCollider are rebuilt in
    // this same pass.
    auto bodiesToBuild = std::move(dirtyBodies);
    dirtyBodies.clear();
    for (auto& ref : bodiesToBuild)
        if (Rigidbody* rb = ref.get(); rb && rb->state()) RebuildBody(*rb);
    if (followersStale) {
        followers.clear();
        for (Collider* c : colliders) {
            const ColliderState& st = *c->state();
            // A body together with an object of its own means a trigger carried by a body; solid
            // colliders of a body have no object.
            if (st.body && st.object && st.placed) followers.push_back(c);
        }
        followersStale = false;
    }
    if (bodiesUnsorted) {
        for (BodyState* body : bodies) {
            BodyState& bs = *body;
            bs.depth = 0;
            bs.parentBody = nullptr;
            // Depth counts all transform ancestors, not only bodies, so a parent always has a
            // smaller depth than anything below it. parentBody is the nearest registered body
            // above.
            for (auto* t = bs.transform->parent(); t; t = t->parent()) {
                ++bs.depth;
                if (!bs.parentBody)
                    if (auto* up = t->gameObject().GetComponent<Rigidbody>(); up && up->state()) bs.parentBody = up->state();
            }
        }
        std::stable_sort(bodies.begin(), bodies.end(), [](BodyState* a, BodyState* b) { return a->depth < b->depth; });
        bodiesUnsorted = false;
    }
    if (anyDirty) Flush();  // placing may have marked more (rare)
    constexpr int kBurst = 256;
    // A burst of insertions, such as a level load, leaves Bullet's two bounding trees poorly
    // balanced. The count covers every insertion, so putting the same object in again counts too.
    if (insertedSinceOptimize >= kBurst) {
        RebuildTopDown(broadphase.m_sets[0]);  // what broadphase.optimize() does
        RebuildTopDown(broadphase.m_sets[1]);
        insertedSinceOptimize = 0;
        optimizeInSteps = 3;  // Bullet moves resting proxies to its fixed tree after two steps
    }
}

// Forgets the pairs silently. Where exits should be reported, as in RemoveCollider, EndPairsOf is
// called instead.
void PhysicsWorld::Impl::DropTriggerPairs(const Collider& c) {
    for (auto it = triggers.begin(); it != triggers.end();)
        it = (it->second.a == &c || it->second.b == &c) ? triggers.erase(it) : std::next(it);
}

// Takes the collider out of wherever it is, makes a new shape if needed, and puts it in its place:
// into a body's shape, or into the world as an object of its own. The old place has to let go of
// the shape before BuildShape replaces it. Expects a registered collider.
void PhysicsWorld::Impl::PlaceCollider(Collider& c) {
    ColliderState& st = *c.state();
    // Only a trigger carried by a body follows it; the list changes when one leaves or joins.
    if (st.body && st.object && st.placed) followersStale = true;
    Rigidbody* body = FindBody(c);
    const Vec3 scale = c.transform().lossyScale();
    // An unchanged scale keeps the shape, so a move to another body or layer does not build a mesh
    // tree again.
    const bool rebuildShape = st.shapeDirty || !(scale == st.shapeScale);

    // Out of where it is now.
    if (st.object && st.object->getBroadphaseHandle()) RemoveFromWorld(st.object.get(), false);
    if (Rigidbody* old = st.body) {
        BodyState* bs = old->state();
        bs->members.erase(std::remove(bs->members.begin(), bs->members.end(), &c), bs->members.end());
        // Placed without an object means that the shape is part of the body's shape. The collider
        // has just left the member list, so a rebuild now leaves it out; if the shape and the body
        // stay the same, the rebuild can wait for the body's turn in Flush.
        const bool inCompound = st.placed && !st.object;
        // The compound must not keep a shape that is about to go.
        if (inCompound && (rebuildShape || old != body || c.isTrigger())) RebuildBody(*old);
        else MarkDirty(*old);
    }
    // Trigger pairs of a collider that changes body start over, without exits
    // (a pickup taken into the hand stays "inside" the hand's volume).
    if (st.body != body) DropTriggerPairs(c);
    st.body = nullptr;
    st.placed = false;

    if (rebuildShape) {
        st.shape = BuildShape(c, st, scale);
        st.shapeScale = scale;
        st.shapeDirty = false;
        if (st.object) st.object->setCollisionShape(st.shape.get());
    }
    // No shape, as for an empty mesh: the collider stays registered but belongs to no body and is
    // not in the world.
    if (!st.shape) return;

    st.body = body;
    if (body) body->state()->members.push_back(&c);
    if (body && !c.isTrigger()) {
        st.object.reset();
        // placed is what lets RebuildBody take this collider in; the body itself is only marked,
        // so several colliders joining at once cost one rebuild.
        st.placed = true;
        MarkDirty(*body);
        return;
    }

    // Its own object: a static collider or a trigger.
    const bool wantTrigger = c.isTrigger();
    // Static colliders use a btRigidBody and triggers a plain btCollisionObject. The two sides are
    // equal exactly when the kind is wrong: a rigid body where a trigger is wanted, or a plain
    // object where a static collider is wanted.
    if (st.object && (btRigidBody::upcast(st.object.get()) != nullptr) == wantTrigger) st.object.reset();
    if (!st.object) {
        if (c.isTrigger()) {
            st.object = std::make_unique<btCollisionObject>();
        } else {
            btRigidBody::btRigidBodyConstructionInfo info(0, nullptr, st.shape.get());
            st.object = std::make_unique<btRigidBody>(info);
        }
        st.object->setCollisionShape(st.shape.get());
        st.object->setUserPointer(&st.owner);
    }
    // Set reads this field to work out who hears about contacts, so it comes first.
    st.owner.body = body;
    st.owner.Set({&c});
    st.owner.compound = false;
    MarkIgnores(*st.object, st.owner);
    CopyMaterial(*st.object, st.owner);
    int flags = btCollisionObject::CF_CUSTOM_MATERIAL_CALLBACK;
    if (c.isTrigger()) {
        flags |= btCollisionObject::CF_NO_CONTACT_RESPONSE;
        // A trigger carried by a body moves from step to step, so Bullet must treat it as
        // kinematic; one without a body stays where it is.
        flags |= body ? btCollisionObject::CF_KINEMATIC_OBJECT : btCollisionObject::CF_STATIC_OBJECT;
    } else {
        flags |= btCollisionObject::CF_STATIC_OBJECT;
    }
    st.object->setCollisionFlags(flags);
    st.object->setWorldTransform(LeafPose(c));
    if (auto* rb = btRigidBody::upcast(st.object.get())) rb->setInterpolationWorldTransform(LeafPose(c));
    const int layer = LayerOf(c);
    // The group is the layer's own bit and the mask is its matrix row: layer 5 gives group 32.
    AddToWorld(st.object.get(), int(1u << layer), int(matrix[layer]));
    // A trigger that follows a body moves every step; static objects sleep.
    st.object->forceActivationState(body && c.isTrigger() ? DISABLE_DEACTIVATION : ISLAND_SLEEPING);
    // A sleeping object is passed over when Bullet refreshes bounds, so they are set here once.
    dynamics.updateSingleAabb(st.object.get());
    st.placed = true;
    if (body) followersStale = true;
}

// Applies what depends on the body being kinematic or dynamic. A kinematic body is kept from
// falling asleep, because its transform drives it rather than forces.
void PhysicsWorld::Impl::ApplyBodyType(Rigidbody& rb) {
    BodyState& st = *rb.state();
    btRigidBody& b = st.body;
    int flags = b.getCollisionFlags() & ~btCollisionObject::CF_KINEMATIC_OBJECT;
    if (rb.isKinematic()) flags |= btCollisionObject::CF_KINEMATIC_OBJECT;
    b.setCollisionFlags(flags);
    b.forceActivationState(rb.isKinematic() ? DISABLE_DEACTIVATION : ACTIVE_TAG);
    ApplyLocks(rb);
    if (rb.freezeRotation()) b.setAngularVelocity(btVector3(0, 0, 0));
    UpdateMassProperties(rb);
    ApplyContinuous(rb);
}

// A factor of 0 stops Bullet from changing velocity along that axis. The linear locks are world
// axes and map directly; the rotation locks are local axes and have to be turned into world space
// first.
void PhysicsWorld::Impl::ApplyLocks(Rigidbody& rb) {
    btRigidBody& b = rb.state()->body;
    const auto c = static_cast<unsigned>(rb.constraints());
    auto locked = [c](RigidbodyConstraints f) { return (c & static_cast<unsigned>(f)) != 0; };
    b.setLinearFactor(btVector3(locked(RigidbodyConstraints::FreezePositionX) ? 0 : 1,
                                locked(RigidbodyConstraints::FreezePositionY) ? 0 : 1,
                                locked(RigidbodyConstraints::FreezePositionZ) ? 0 : 1));
    // Free local axes seen from the world: the diagonal of R·F·Rᵀ (exact for a world-aligned
    // free axis and for no or all locks).
    const btVector3 free(locked(RigidbodyConstraints::FreezeRotationX) ? 0 : 1,
                         locked(RigidbodyConstraints::FreezeRotationY) ? 0 : 1,
                         locked(RigidbodyConstraints::FreezeRotationZ) ? 0 : 1);
    const btMatrix3x3& r = b.getWorldTransform().getBasis();
    btVector3 factor;
    // Turned by 90 degrees about Y, local X lies along world Z, so freezing X gives the factor (1,
    // 1, 0). At 45 degrees the lock is shared out as (0.5, 1, 0.5). The result depends on the
    // rotation at the time of the call.
    for (int i = 0; i < 3; ++i) factor[i] = r[i][0] * r[i][0] * free.x() + r[i][1] * r[i][1] * free.y() + r[i][2] * r[i][2] * free.z();
    b.setAngularFactor(factor);
}

// Reads the body's current shape, so it has to run again after the shape changes, as RebuildBody
// does.
void PhysicsWorld::Impl::ApplyContinuous(Rigidbody& rb) {
    btRigidBody& b = rb.state()->body;
    if (rb.collisionDetectionMode() == CollisionDetectionMode::Discrete || rb.isKinematic()) {
        b.setCcdMotionThreshold(0);
        b.setCcdSweptSphereRadius(0);
        return;
    }
    // Swept only when a step moves it more than its own half size; the sphere stays inside
    // the shape so that it never reports a hit the shape itself would not make.
    btVector3 lo, hi;
    b.getCollisionShape()->getAabb(btTransform::getIdentity(), lo, hi);
    const btVector3 size = hi - lo;
    // The thinnest side decides: a box of 1 x 1 x 0.2 gives 0.1, so it is swept once a step moves
    // it more than 0.1, with a sphere of radius 0.09. The minimum keeps the threshold above zero,
    // because Bullet takes 0 as "off".
    const float half = std::max(0.001f, 0.5f * std::min({size.x(), size.y(), size.z()}));
    b.setCcdMotionThreshold(half);
    b.setCcdSweptSphereRadius(0.9f * half);
}

void PhysicsWorld::Impl::UpdateMassProperties(Rigidbody& rb) {
    BodyState& st = *rb.state();
    btRigidBody& b = st.body;
    if (rb.isKinematic()) {
        // Mass 0 is how Bullet marks a body that forces and impulses cannot move.
        b.setMassProps(0, btVector3(0, 0, 0));
        b.updateInertiaTensor();
        return;
    }
    // The mass is kept above zero, since Bullet would otherwise treat a dynamic body as static.
    const float mass = std::max(1e-7f, rb.mass());
    btVector3 inertia(mass / 6, mass / 6, mass / 6);  // a unit cube when there is no shape
    const btCollisionShape* shape = b.getCollisionShape();
    if (auto* compound = st.compound.get(); compound && shape == compound) {
        // Sum of the children (mass shared by volume), moved to the body origin.
        float total = 0;
        for (int i = 0; i < compound->getNumChildShapes(); ++i) total += Volume(*compound->getChildShape(i));
        btMatrix3x3 sum;
        sum.setValue(0, 0, 0, 0, 0, 0, 0, 0, 0);
        for (int i = 0; i < compound->getNumChildShapes(); ++i) {
            const btCollisionShape* child = compound->getChildShape(i);
            // Mass is split by bounding-box volume: with mass 10 and children of volume 1 and 4,
            // they get 2 and 8.
            const float m = mass * Volume(*child) / total;
            btVector3 local(0, 0, 0);
            child->calculateLocalInertia(m, local);
            const btTransform& xf = compound->getChildTransform(i);
            const btMatrix3x3& r = xf.getBasis();
            btMatrix3x3 diag;
            diag.setValue(local.x(), 0, 0, 0, local.y(), 0, 0, 0, local.z());
            // A child's inertia is given along its own axes; R·D·Rᵀ expresses it along the body's
            // axes, so that the children can be added up.
            btMatrix3x3 rotated = r * diag * r.transpose();
            const btVector3 d = xf.getOrigin();
            btMatrix3x3 shift;
            const float dd = d.length2();
            // The parallel-axis term for a child away from the body's origin, multiplied by its
            // mass below. For d = (2, 0, 0) and m = 3 it adds (0, 12, 12) on the diagonal: nothing
            // about X, on which the child lies, and 3 * 4 about the other two.
            shift.setValue(dd - d.x() * d.x(), -d.x() * d.y(), -d.x() * d.z(),  //
                           -d.y() * d.x(), dd - d.y() * d.y(), -d.y() * d.z(),  //
                           -d.z() * d.x(), -d.z() * d.y(), dd - d.z() * d.z());
            for (int row = 0; row < 3; ++row) sum[row] += rotated[row] + shift[row] * m;
        }
        // Bullet stores only a diagonal, so the products of inertia off the diagonal are dropped.
        inertia = btVector3(sum[0][0], sum[1][1], sum[2][2]);
    } else if (shape != &st.emptyShape) {
        shape->calculateLocalInertia(mass, inertia);
    }
    b.setMassProps(mass, inertia);
    b.updateInertiaTensor();
}

// Builds the body's shape from its placed solid members and inserts it again. A lone collider at
// the body's origin is used directly, which spares a compound; anything else becomes a compound.
// The body is out of the world while its shape changes, as Bullet's cached pairs and contacts
// belong to the old one.
void PhysicsWorld::Impl::RebuildBody(Rigidbody& rb) {
    BodyState& st = *rb.state();
    st.dirty = false;
    btRigidBody& b = st.body;
    if (st.inWorld) {
        RemoveFromWorld(&b, false);
        st.inWorld = false;
    }
    const btTransform bodyPose = Pose(rb.transform().position(), rb.transform().rotation());
    const btTransform inverse = bodyPose.inverse();
    std::vector<Collider*> parts;
    std::uint32_t group = 0, mask = 0;
    for (Collider* c : st.members) {
        ColliderState* cs = c->state();
        if (c->isTrigger() || !cs->shape || !cs->placed) continue;
        parts.push_back(c);
        const int layer = LayerOf(*c);
        // The body's filter is the union of its colliders: layers 3 and 5 give group 8 | 32 = 40.
        // This lets in pairs that only one child wants, which ChildPairAllowed sorts out.
        group |= 1u << layer;
        mask |= matrix[layer];
    }
    st.owner.Set(std::move(parts));
    if (st.owner.colliders.empty()) {
        // With no solid collider, the body's own object gives the layer.
        const int layer = rb.gameObject().layer();
        group = 1u << layer;
        mask = matrix[layer];
    }
    // The old shapes are held until the body points at the new one. Holding the shared one also
    // lets ShareShape find it again if nothing about it has changed.
    std::unique_ptr<btCompoundShape> old = std::move(st.compound);
    std::shared_ptr<btCollisionShape> oldShared = std::move(st.sharedShape);
    const btCollisionShape* shape = &st.emptyShape;
    st.owner.compound = false;
    if (st.owner.colliders.size() == 1) {
        Collider* c = st.owner.colliders.front();
        const btTransform local = inverse * LeafPose(*c);
        // Position within 1e-6, as the length is squared, and no rotation to speak of. The
        // absolute value is needed because w = 1 and w = -1 are the same rotation.
        const bool atOrigin = local.getOrigin().length2() < 1e-12f &&
                              std::fabs(std::fabs(local.getRotation().w()) - 1.0f) < 1e-6f;
        if (atOrigin) {
            st.sharedShape = ShareShape(*c);
            // ShareShape gives null for meshes and for colliders with ignored pairs; those use the
            // collider's own shape, which names its collider.
            shape = st.sharedShape ? st.sharedShape.get() : c->state()->shape.get();
        }
    }
    if (shape == &st.emptyShape && !st.owner.colliders.empty()) {
        st.compound = std::make_unique<btCompoundShape>(true, static_cast<int>(st.owner.colliders.size()));
        // Children are added in the order of owner.colliders, and ColliderMoved uses the position
        // in that list as the child index. The two must stay in step.
        for (Collider* c : st.owner.colliders) st.compound->addChildShape(inverse * LeafPose(*c), c->state()->shape.get());
        st.owner.compound = true;
        shape = st.compound.get();
    }
    b.setCollisionShape(const_cast<btCollisionShape*>(shape));
    ApplyContinuous(rb);
    MarkIgnores(b, st.owner);
    CopyMaterial(b, st.owner);
    old.reset();
    oldShared.reset();
    st.builtScale = rb.transform().lossyScale();
    // Comes after the new shape is set, because the inertia is worked out from the shape the body
    // holds now.
    UpdateMassProperties(rb);
    AddToWorld(&b, int(group), int(mask));
    st.inWorld = true;
    if (!rb.isKinematic()) b.activate(true);
    dynamics.updateSingleAabb(&b);
}

// Gives equal primitive colliders one common shape, so many alike bodies do not each bring their
// own. Anything the shape carries must be part of the key, the layer included, since
// ChildPairAllowed reads it from the shape.
std::shared_ptr<btCollisionShape> PhysicsWorld::Impl::ShareShape(const Collider& c) {
    const ColliderState& cs = *c.state();
    // Mesh shapes are big and rarely alike; an ignored pair needs the collider on the shape.
    if (c.kind() == Collider::Kind::Mesh || cs.ignoreCount > 0) return nullptr;
    const auto& own = static_cast<const btConvexInternalShape&>(*cs.shape);
    const int axis = c.kind() == Collider::Kind::Capsule ? static_cast<const btCapsuleShape&>(own).getUpAxis() : 0;
    const btVector3& d = own.getImplicitShapeDimensions();
    // Comparing bit patterns makes the match exact: sizes that differ in the last bit get separate
    // shapes.
    const auto bits = [](float f) { return std::bit_cast<std::uint32_t>(f); };
    const std::array<std::uint32_t, 7> key{static_cast<std::uint32_t>(own.getShapeType()), static_cast<std::uint32_t>(axis),
                                           static_cast<std::uint32_t>(LayerOf(c)), bits(own.getMargin()), bits(d.x()),
                                           bits(d.y()), bits(d.z())};
    auto& slot = sharedShapes[key];
    // The map holds weak references only, so a shape lives as long as some body uses it.
    if (auto shared = slot.lock()) return shared;
    // A copy of the collider's own shape, bit for bit, but for whom it names.
    btCollisionShape* copy = nullptr;
    switch (c.kind()) {
        case Collider::Kind::Box: copy = new btBoxShape(static_cast<const btBoxShape&>(own)); break;
        case Collider::Kind::Sphere: copy = new btSphereShape(static_cast<const btSphereShape&>(own)); break;
        case Collider::Kind::Capsule:
            if (axis == 0) copy = new btCapsuleShapeX(static_cast<const btCapsuleShapeX&>(own));
            else if (axis == 1) copy = new btCapsuleShape(static_cast<const btCapsuleShape&>(own));
            else copy = new btCapsuleShapeZ(static_cast<const btCapsuleShapeZ&>(own));
            break;
        case Collider::Kind::Mesh: return nullptr;
    }
    // No collider is named, because several use the shape. LeafCollider then falls back to the
    // object's owner, and the layer in the user index stands in for the collider during filtering.
    copy->setUserPointer(nullptr);
    copy->setUserIndex(LayerOf(c));
    // The last user's release removes the map entry along with the shape. The deleter holds this,
    // so every shared shape must be released while the Impl is still alive; its destructor does so
    // by resetting the bodies.
    std::shared_ptr<btCollisionShape> shared(copy, [this, key](btCollisionShape* s) {
        sharedShapes.erase(key);
        delete s;
    });
    slot = shared;
    return shared;
}

// Takes the transform's pose as the new truth for the body, without moving it there through the
// simulation.
void PhysicsWorld::Impl::Teleport(Rigidbody& rb) {
    BodyState& st = *rb.state();
    if (rb.transform().parent() != st.parent) {
        st.parent = rb.transform().parent();
        bodiesUnsorted = true;  // poses are written parents first
        anyDirty = true;
    }
    btRigidBody& b = st.body;
    const btTransform pose = Pose(rb.transform().position(), rb.transform().rotation());
    b.setWorldTransform(pose);
    // The interpolation pose is set too, or Bullet would go on working from the place the body
    // left.
    b.setInterpolationWorldTransform(pose);
    // The world-space inertia depends on the rotation, so it is refreshed along with the pose.
    b.updateInertiaTensor();
    // Equal poses mean that nothing is blended between the old and the new place.
    st.previousPose = st.currentPose = pose;
    st.renderPoseShown = false;
    if (!rb.isKinematic()) b.activate(true);
    if (st.inWorld) dynamics.updateSingleAabb(&b);
    if (!(rb.transform().lossyScale() == st.builtScale)) {
        // The scale is baked into the shapes, so a change of scale means that each member builds a
        // new one.
        for (Collider* c : st.members) MarkDirty(*c);
        MarkDirty(rb);
    }
}

void PhysicsWorld::Impl::ColliderReparented(Collider& c) {
    // Under another body now (or none): placed afresh. Which body a collider belongs to
    // changes only here and when a body comes or goes (which marks its colliders).
    if (FindBody(c) != c.state()->body) MarkDirty(c);
}

// Expects a registered collider. Sorts the move by cost: a changed scale needs a new shape, an
// object of its own is simply moved, and a part of a body is compared with where it was built in.
void PhysicsWorld::Impl::ColliderMoved(Collider& c) {
    ColliderState& st = *c.state();
    // A part of a body that is to be placed afresh takes its pose then (before the next
    // query or step); a static one still wakes what rests on it below.
    if (st.dirty && !st.object) return;
    if (!(c.transform().lossyScale() == st.shapeScale)) {
        MarkDirty(c);
        return;
    }
    if (!st.placed) return;
    if (st.object) {
        // Triggers that follow a body are moved every step anyway. Bodies asleep on a
        // moved static collider must notice.
        if (!st.body && !c.isTrigger()) WakeTouching(st.object.get());
        st.object->setWorldTransform(LeafPose(c));
        dynamics.updateSingleAabb(st.object.get());
        return;
    }
    // A part of a body: only a move relative to the body changes anything.
    BodyState* bs = st.body->state();
    // The collider's pose seen from the body. When body and collider move together it stays the
    // same, and the comparison below ends the call without work.
    const btTransform local = Pose(st.body->transform().position(), st.body->transform().rotation()).inverse() * LeafPose(c);
    const auto& owned = bs->owner.colliders;
    const auto it = std::find(owned.begin(), owned.end(), &c);
    // Joined the body, but is not yet part of its built shape.
    if (it == owned.end()) {
        MarkDirty(*st.body);
        return;
    }
    const int child = static_cast<int>(it - owned.begin());
    // A single shape was accepted only at the body's origin, so identity is where it was built in.
    btTransform built = btTransform::getIdentity();
    if (bs->owner.compound) built = bs->compound->getChildTransform(child);
    // The limit is a squared length, so moves up to 1e-5 are ignored. The absolute dot product
    // treats q and -q as the same rotation.
    if ((built.getOrigin() - local.getOrigin()).length2() <= 1e-10f &&
        std::fabs(std::fabs(built.getRotation().dot(local.getRotation())) - 1.0f) <= 1e-6f)
        return;
    if (!bs->owner.compound) {
        MarkDirty(*st.body);  // a single shape off the body's origin becomes a compound
        return;
    }
    // An animated limb of a compound body (a living enemy's): moved in place, every frame,
    // without taking the body out of the world. A skeleton moves many limbs of one body
    // in a frame: the body's bounds follow once, before the next query or step.
    bs->compound->updateChildTransform(child, local, false);
    if (!bs->childrenMoved) {
        bs->childrenMoved = true;
        movedCompounds.emplace_back(st.body);
    }
}

// Finishes what ColliderMoved left open. The list is moved out first, and a body may be gone or
// have lost its compound in a rebuild since it was queued, so each of these is checked again.
void PhysicsWorld::Impl::SyncMovedCompounds() {
    if (movedCompounds.empty()) return;
    auto moved = std::move(movedCompounds);
    movedCompounds.clear();
    for (auto& ref : moved) {
        Rigidbody* rb = ref.get();
        BodyState* bs = rb ? rb->state() : nullptr;
        if (!bs || !bs->childrenMoved) continue;
        bs->childrenMoved = false;
        if (bs->compound) bs->compound->recalculateLocalAabb();
        // Moving children shifts the spread of mass, so the inertia is worked out again; a
        // kinematic body has none to update.
        if (!rb->isKinematic()) UpdateMassProperties(*rb);
        // Comes after recalculateLocalAabb, because the broadphase bounds are taken from the
        // compound's local ones.
        if (bs->inWorld) dynamics.updateSingleAabb(&bs->body);
    }
}

}  // namespace engine::physics
