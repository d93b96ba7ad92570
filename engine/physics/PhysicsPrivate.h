#pragma once
// Bullet-side state of the physics components. Only engine/physics .cpp files include
// this header; no public header may.
#include <btBulletDynamicsCommon.h>

#include <array>
#include <cstdint>
#include <map>
#include <memory>
#include <optional>
#include <unordered_map>
#include <unordered_set>
#include <vector>

#include "common/Quat.h"
#include "common/Vec3.h"
#include "engine/core/Collision.h"
#include "engine/core/Object.h"
#include "engine/physics/Collider.h"
#include "engine/physics/Joint.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/physics/Rigidbody.h"

namespace engine::core {
class Behaviour;
class Transform;
struct Time;
}  // namespace engine::core

namespace engine::physics {

class CharacterJoint;
class SpringJoint;

inline btVector3 ToBt(common::Vec3 v) { return {v.x, v.y, v.z}; }
inline common::Vec3 FromBt(const btVector3& v) { return {v.x(), v.y(), v.z()}; }
inline btQuaternion ToBt(common::Quat q) { return {q.x, q.y, q.z, q.w}; }
inline common::Quat FromBt(const btQuaternion& q) { return {q.x(), q.y(), q.z(), q.w()}; }
inline btTransform Pose(common::Vec3 p, common::Quat q) { return btTransform(ToBt(q), ToBt(p)); }

// What a Bullet collision object stands for (its user pointer).
// What the contact walk asks of every touching object each step comes first, in one line.
struct ObjectOwner {
    Rigidbody* body = nullptr;         // null for static colliders and static triggers
    std::vector<Collider*> colliders;  // one per shape, in compound child order
    bool compound = false;
    // A single-shape object's listeners: the behaviours of its collider's object and of
    // its body's object when that is another (kept by Set; a contact walk asks every step).
    std::array<const std::vector<engine::core::Behaviour*>*, 2> heardBy{};
    std::vector<std::uint32_t> ids;  // the colliders' ids (read without touching the colliders)
    bool Listened() const {
        return (heardBy[0] && !heardBy[0]->empty()) || (heardBy[1] && !heardBy[1]->empty());
    }

    // The collider of a point or hit; `index` is the compound child index.
    Collider* At(int index) const {
        const int i = Slot(index);
        return i < 0 ? nullptr : colliders[static_cast<size_t>(i)];
    }
    std::uint32_t IdAt(int index) const {
        const int i = Slot(index);
        return i < 0 ? 0 : ids[static_cast<size_t>(i)];
    }
    int Slot(int index) const {
        if (!compound) return colliders.empty() ? -1 : 0;
        return index >= 0 && index < static_cast<int>(colliders.size()) ? index : -1;
    }
    // The colliders, after `body` is set.
    void Set(std::vector<Collider*> list);
};

struct ColliderState {
    ColliderState(PhysicsWorld::Impl& w, Collider& c);
    ~ColliderState();
    static std::unique_ptr<ColliderState>& Slot(Collider& c) { return c.state_; }
    static std::uint32_t Id(const Collider& c) { return c.id_; }
    // Ids key pairs and ignores; a collider gets one when first simulated or ignored.
    static void EnsureId(PhysicsWorld::Impl& w, Collider& c);

    PhysicsWorld::Impl* world;
    std::unique_ptr<btCollisionShape> shape;  // the leaf shape; its user pointer is the collider
    // Triangle data a mesh shape points into.
    std::vector<btVector3> meshVertices;
    std::vector<int> meshIndices;
    std::unique_ptr<btTriangleIndexVertexArray> meshArray;
    common::Vec3 shapeScale;                  // the scale the shape was built for

    // A static collider or a trigger is an object of its own.
    std::unique_ptr<btCollisionObject> object;
    ObjectOwner owner;

    Rigidbody* body = nullptr;  // the body it is part of (or that a trigger follows)
    bool placed = false;        // simulated: own object in the world, or inside its body
    bool dirty = false;         // placement must be redone at the next flush
    bool shapeDirty = true;     // the shape must be rebuilt
    int ignoreCount = 0;        // ignored pairs involving this collider (a hint: 0 means none)
};

struct BodyState {
    BodyState(PhysicsWorld::Impl& w, Rigidbody& rb);
    ~BodyState();
    static std::unique_ptr<BodyState>& Slot(Rigidbody& rb) { return rb.state_; }
    // States come from a pool, so the Bullet bodies lie side by side in memory as they
    // would in a world built on Bullet alone (each step walks all of them).
    static void* operator new(size_t size);
    static void operator delete(void* p, size_t size);

    btEmptyShape emptyShape;  // shape of a body without colliders
    // 56 bytes in, so that the pose right after the body's table pointer fills exactly one
    // line, and the two velocities share one (every pass of a step reads them).
    btRigidBody body;

    // What every step reads or writes, in three cache lines: the flags (both walks), the
    // pose before the step (the walk before it) and after it (the walk after it).
    alignas(64) Rigidbody* component;
    engine::core::Transform* transform;  // the body's
    BodyState* parentBody = nullptr;     // the nearest body above this one (refreshed by Flush)
    std::uint64_t writtenStep = 0;       // the step that last wrote this body's pose to its transform
    bool inWorld = false;
    bool activeBeforeStep = false;
    bool renderPoseShown = false;
    bool pushed = false;  // a non-zero push wakes the body
    bool stored = false;  // AddForce/AddTorque stored something since the last step
    bool moved = false;   // MovePosition/MoveRotation asked for a pose
    btVector3 preSolveVelocity{0, 0, 0};  // velocity going into the solver (for contact reports)
    // Poses of the last two steps for interpolation; the physics pose while a render pose shows.
    alignas(64) btTransform previousPose;
    alignas(64) btTransform currentPose;
    alignas(64) ObjectOwner owner;

    std::optional<btVector3> movePosition;
    std::optional<btQuaternion> moveRotation;
    // Velocity changes stored by AddForce/AddTorque until the next step.
    btVector3 linPerStep{0, 0, 0}, linPerSecond{0, 0, 0};
    btVector3 angPerStep{0, 0, 0}, angPerSecond{0, 0, 0};

    PhysicsWorld::Impl* world;
    std::unique_ptr<btCompoundShape> compound;
    // The shape of a body made of one primitive collider at its origin: one copy shared by
    // every such body of the same size and layer, as a world built on Bullet alone shares
    // its shapes (the narrowphase and the bounds update then read one shape, not many).
    std::shared_ptr<btCollisionShape> sharedShape;
    std::vector<Collider*> members;  // colliders assigned to this body (triggers that follow it too)
    bool dirty = false;              // queued for a rebuild
    common::Vec3 builtScale;
    bool childrenMoved = false;  // queued in movedCompounds
    const engine::core::Transform* parent = nullptr;  // to notice a new place in the hierarchy
    int depth = 0;
};

struct JointState {
    explicit JointState(PhysicsWorld::Impl& w) : world(&w) {}
    ~JointState();
    static std::unique_ptr<JointState>& Slot(Joint& j) { return j.state_; }
    // Takes the constraint out of the world and deletes it.
    void Release();

    PhysicsWorld::Impl* world;
    std::unique_ptr<btTypedConstraint> constraint;  // character joints
    // What the constraint (or the spring's configuration) was made from.
    Rigidbody* builtBody = nullptr;
    Rigidbody* builtConnected = nullptr;
    // The connected body the connected anchor was configured for.
    bool configured = false;
    engine::core::Ref<Rigidbody> configuredFor;
    bool configuredWithBody = false;
    std::array<float, 17> builtValues{};
    btVector3 lastTarget{0, 0, 0};
};

// A touching pair of colliders (contact or trigger), keyed by their ids.
struct PairState {
    engine::core::Ref<Collider> a, b;  // a has the lower id
    const btCollisionObject* objectA = nullptr;
    const btCollisionObject* objectB = nullptr;
    std::uint64_t firstStep = 0, lastStep = 0;
    size_t firstSample = 0, sampleCount = 0;  // this step's points in Impl::samples
};

// One contact point of this step, as seen from the pair's collider a.
struct ContactSample {
    btVector3 point;
    btVector3 normal;  // from b toward a
    float separation;
    float impulse;
};

// Bullet's world without the passes over every body that do nothing for ours: bodies
// carry no gravity, no damping, no stored force and no motion state (the pre-step applies
// gravity, drag and pushes to the velocities; the pose write-back follows the step).
class StepWorld final : public btDiscreteDynamicsWorld {
public:
    using btDiscreteDynamicsWorld::btDiscreteDynamicsWorld;
    void applyGravity() override {}
    void clearForces() override {}
    void synchronizeMotionStates() override {}
    // Bullet's walks every object of the world (statics too) for the kinematic bodies;
    // ours walks the ones the pre-step listed, or runs the pre-step itself (PhysicsStep.cpp).
    void saveKinematicState(btScalar dt) override;
    std::vector<btRigidBody*> kinematic;  // the kinematic bodies in the world (kept by the pre-step)
    PhysicsWorld::Impl* preStepInside = nullptr;  // set for a step whose pre-step runs in Bullet's pass

protected:
    // Bullet's, less the damping (a factor of exactly 1 with zero damping); nothing when
    // the pre-step did it.
    void predictUnconstraintMotion(btScalar dt) override;
};

struct PhysicsWorld::Impl {
    Impl(engine::core::World& w, PhysicsWorld& s);
    ~Impl();

    engine::core::World& world;
    PhysicsWorld& self;
    btDefaultCollisionConfiguration configuration;
    btCollisionDispatcher dispatcher;
    btDbvtBroadphase broadphase;
    btSequentialImpulseConstraintSolver solver;
    StepWorld dynamics;
    std::unique_ptr<btOverlapFilterCallback> filter;
    std::array<std::uint32_t, 32> matrix{};
    btVector3 gravity;
    float linearSleep = 0.1f, angularSleep = 0.25f;
    float defaultMaxAngularVelocity = 50;

    std::vector<BodyState*> bodies;  // parents before children
    std::vector<Collider*> colliders;
    std::vector<Collider*> followers;  // triggers carried by a body (refreshed by Flush)
    bool followersStale = false;
    std::vector<Joint*> joints;
    std::vector<engine::core::Ref<Collider>> dirtyColliders;
    std::vector<engine::core::Ref<Rigidbody>> dirtyBodies;
    // Compound bodies whose children moved since the last query or step: their bounds,
    // mass properties and broadphase box are brought up to date once, by Flush.
    std::vector<engine::core::Ref<Rigidbody>> movedCompounds;
    bool anyDirty = false;
    bool bodiesUnsorted = false;
    std::uint32_t nextColliderId = 1;
    // Pairs of colliders told to ignore each other, by collider id, with each id's partners
    // so that adding or destroying one collider costs its own pairs, not every pair.
    struct IgnoredPairs {
        bool Has(std::uint32_t a, std::uint32_t b) const;
        bool Set(std::uint32_t a, std::uint32_t b, bool ignore);  // false when nothing changed
        int CountOf(std::uint32_t id) const;
        void Forget(std::uint32_t id);  // every pair of a collider that is gone
        std::unordered_set<std::uint64_t> pairs;
        std::unordered_map<std::uint32_t, std::vector<std::uint32_t>> partners;
    } ignored;
    // Shapes shared by single-shape bodies, by kind, size and layer (see BodyState).
    std::map<std::array<std::uint32_t, 7>, std::weak_ptr<btCollisionShape>> sharedShapes;
    std::shared_ptr<btCollisionShape> ShareShape(const Collider& c);
    std::unordered_map<std::uint64_t, PairState> contacts, triggers;
    std::vector<ContactSample> samples;
    std::uint64_t stepIndex = 0;
    bool unloading = false;
    bool renderPosesShown = false;
    // Many objects inserted one by one leave a lopsided broadphase tree; it is rebuilt
    // after a burst (and again once the static ones have moved to the fixed tree).
    int insertedSinceOptimize = 0;
    int optimizeInSteps = 0;

    // ---- registration (PhysicsWorld.cpp) ----
    void AddBody(Rigidbody& rb);
    void RemoveBody(Rigidbody& rb);
    void AddCollider(Collider& c);
    void RemoveCollider(Collider& c);
    void MarkDirty(Collider& c);
    void MarkDirty(Rigidbody& rb);
    void AddJoint(Joint& j);
    void RemoveJoint(Joint& j);
    // Places dirty colliders and rebuilds dirty bodies.
    void Flush();
    void PlaceCollider(Collider& c);
    void DropTriggerPairs(const Collider& c);
    void RebuildBody(Rigidbody& rb);
    void RemoveFromWorld(btCollisionObject* obj, bool wakeTouching);
    void WakeTouching(const btCollisionObject* obj);
    void AddToWorld(btCollisionObject* obj, int group, int mask);
    // What is in the Bullet world now. Continuous collision leaves predictive contacts
    // that still name a body removed since the last step, so a walk over the contacts
    // checks the other side against this before touching it.
    std::unordered_set<const btCollisionObject*> inBullet;
    void Teleport(Rigidbody& rb);
    void ColliderMoved(Collider& c);
    void ColliderReparented(Collider& c);
    void SyncMovedCompounds();
    void UpdateMassProperties(Rigidbody& rb);
    void ApplyBodyType(Rigidbody& rb);
    // Continuous collision: a swept sphere inside the body's shape (after a shape change).
    void ApplyContinuous(Rigidbody& rb);
    // Bullet's per-world-axis factors for the body's locks at its current rotation.
    void ApplyLocks(Rigidbody& rb);
    Rigidbody* FindBody(const Collider& c) const;
    btTransform LeafPose(const Collider& c) const;
    bool Ignored(const Collider& a, const Collider& b) const;
    void ResetPairsOf(int layerA, int layerB);

    // ---- stepping (PhysicsStep.cpp) ----
    void Step(float dt);
    // Stored pushes, gravity and drag into the velocities; `inBulletPass`: run from Bullet's
    // first pass of the step, doing that pass's and the next one's work for each body.
    void PreStep(float dt, bool inBulletPass);
    void PreStepBody(BodyState& st, float dt);
    void StepJoints(float dt);
    void WritePoses();
    void ShowRenderPoses();
    void RestorePhysicsPoses();
    static void SetTransformPose(BodyState& st, const btTransform& pose);

    // ---- contacts (PhysicsContacts.cpp) ----
    void CollectAndDispatch();
    // Sends exits for a collider leaving the simulation and forgets its pairs.
    void EndPairsOf(Collider& c);
    bool HasReceivers(Collider& c);
    // HasReceivers for a collider of `owner`.
    bool Listened(const ObjectOwner& owner, Collider& c) { return owner.compound ? HasReceivers(c) : owner.Listened(); }
};

// The render pose of an interpolated body at the world's current time.
btTransform RenderPose(const Rigidbody& rb, const engine::core::Time& time);
// Joint work of one step (SpringJoint.cpp, CharacterJoint.cpp); `connected` is null for
// the world.
void StepSpring(PhysicsWorld::Impl& w, SpringJoint& j, Rigidbody& body, Rigidbody* connected, float dt);
void UpdateCharacterJoint(PhysicsWorld::Impl& w, CharacterJoint& j, Rigidbody& body, Rigidbody* connected);
// Sets connectedAnchor when it is configured automatically and the joint (re)starts.
void ConfigureConnectedAnchor(Joint& j, Rigidbody& body, Rigidbody* connected);
// Whether a collider may be part of a body (concave meshes are always static).
bool JoinsBodies(const Collider& c);
// The Bullet object a simulated collider is part of, or null.
const btCollisionObject* CurrentObject(const Collider& c);

// The user index of a collision object with a collider in an ignored pair.
constexpr int kHasIgnores = 1;
void MarkIgnores(btCollisionObject& obj, const ObjectOwner& owner);
// Keeps a single-shape object's material on the Bullet object (user index 2: the modes).
void CopyMaterial(btCollisionObject& obj, const ObjectOwner& owner);

// The collider a contact point or wrapper stands for.
Collider* LeafCollider(const btCollisionObjectWrapper* wrap);
std::uint64_t PairKey(std::uint32_t a, std::uint32_t b);
// Layer bit and matrix row used for filtering.
int LayerOf(const Collider& c);
// Rebuilds a broadphase tree exactly as Bullet's btDbvt::optimizeTopDown() does, faster.
void RebuildTopDown(btDbvt& tree);

}  // namespace engine::physics
