// Step and query costs of the physics layer, next to the same world driven through
// Bullet directly in the same run.
#include <benchmark/benchmark.h>
#include <btBulletDynamicsCommon.h>

#include <chrono>
#include <cmath>
#include <memory>
#include <vector>

#include "engine/core/World.h"
#include "engine/physics/PhysicsWorld.h"
#include "tests/engine/physics/PhysicsScenes.h"

namespace {

using common::Vec3;
using engine::physics::PhysicsWorld;
namespace scenes = engine::physics::scenes;

// Steps measured per world before it is rebuilt: less than the 2 s a resting body needs
// to fall asleep, so every step simulates every body.
constexpr int kAwakeSteps = 80;

struct OurWorld {
    explicit OurWorld(int boxes) : world({.contentDir = {}, .headless = true}, engine::core::ProjectSettings{}) {
        physics = &world.AddSubsystem<PhysicsWorld>(world);
        scenes::AddFloor(world, 200);
        for (int i = 0; i < boxes; ++i) scenes::AddBox(world, "Box", scenes::GridSlot(i, boxes));
        physics->Simulate(0.02f);
    }
    engine::core::World world;
    PhysicsWorld* physics;
};

// The same scene with the settings our layer uses, without our layer.
struct RawWorld {
    explicit RawWorld(int boxes)
        : dispatcher(&configuration), world(&dispatcher, &broadphase, &solver, &configuration), box(btVector3(0.5f, 0.5f, 0.5f)),
          floor(btVector3(200, 0.5f, 200)) {
        world.setGravity(btVector3(0, -9.81f, 0));
        world.setForceUpdateAllAabbs(false);
        world.getSolverInfo().m_restitutionVelocityThreshold = 2;
        world.getSolverInfo().m_numIterations = engine::core::ProjectSettings{}.solverIterations;
        Add(floor, 0, {0, -0.5f, 0});
        for (int i = 0; i < boxes; ++i) Add(box, 1, scenes::GridSlot(i, boxes));
        world.stepSimulation(0.02f, 0, 0.02f);
    }
    ~RawWorld() {
        for (auto& b : bodies) world.removeRigidBody(b.get());
    }
    void Add(btCollisionShape& shape, float mass, Vec3 p) {
        btVector3 inertia(0, 0, 0);
        if (mass > 0) shape.calculateLocalInertia(mass, inertia);
        btRigidBody::btRigidBodyConstructionInfo info(mass, nullptr, &shape, inertia);
        info.m_startWorldTransform.setOrigin(btVector3(p.x, p.y, p.z));
        info.m_friction = 0.7745967f;  // Bullet multiplies the two: 0.6 combined, as ours
        info.m_linearSleepingThreshold = 0.1f;
        info.m_angularSleepingThreshold = 0.25f;
        auto body = std::make_unique<btRigidBody>(info);
        body->setFlags(body->getFlags() & ~BT_ENABLE_GYROSCOPIC_FORCE_IMPLICIT_BODY);
        world.addRigidBody(body.get());
        bodies.push_back(std::move(body));
    }
    btDefaultCollisionConfiguration configuration;
    btCollisionDispatcher dispatcher;
    btDbvtBroadphase broadphase;
    btSequentialImpulseConstraintSolver solver;
    btDiscreteDynamicsWorld world;
    btBoxShape box, floor;
    std::vector<std::unique_ptr<btRigidBody>> bodies;
};

// Both worlds step in turn within each iteration, so machine noise hits them alike; the
// counters give each one's mean step and their ratio.
void BM_Step(benchmark::State& state) {
    using Clock = std::chrono::steady_clock;
    const int boxes = static_cast<int>(state.range(0));
    std::unique_ptr<OurWorld> ours;
    std::unique_ptr<RawWorld> raw;
    int steps = kAwakeSteps;
    double oursSeconds = 0, rawSeconds = 0;
    for (auto _ : state) {
        if (++steps > kAwakeSteps) {
            ours.reset();
            raw.reset();
            ours = std::make_unique<OurWorld>(boxes);
            raw = std::make_unique<RawWorld>(boxes);
            steps = 1;
        }
        const auto t0 = Clock::now();
        ours->physics->Simulate(0.02f);
        const auto t1 = Clock::now();
        raw->world.stepSimulation(0.02f, 0, 0.02f);
        const auto t2 = Clock::now();
        oursSeconds += std::chrono::duration<double>(t1 - t0).count();
        rawSeconds += std::chrono::duration<double>(t2 - t1).count();
        state.SetIterationTime(std::chrono::duration<double>(t2 - t0).count());
    }
    const double n = static_cast<double>(state.iterations());
    state.counters["ourMs"] = oursSeconds / n * 1e3;
    state.counters["rawMs"] = rawSeconds / n * 1e3;
    state.counters["ratio"] = oursSeconds / rawSeconds;
}
BENCHMARK(BM_Step)->Arg(100)->Arg(1000)->Arg(5000)->UseManualTime()->Unit(benchmark::kMillisecond);

// A level: a 200 m floor and 2,000 static boxes.
struct Level {
    Level() : world({.contentDir = {}, .headless = true}, engine::core::ProjectSettings{}) {
        physics = &world.AddSubsystem<PhysicsWorld>(world);
        scenes::AddFloor(world, 100);
        for (int i = 0; i < 2000; ++i) scenes::AddBox(world, "Block", scenes::LevelSlot(i), {2, 2, 2}, 0);
        for (int i = 0; i < 5; ++i) physics->Simulate(0.02f);
    }
    // Eye-height rays in a fan of directions from spread-out points.
    std::pair<Vec3, Vec3> Ray(int i) const {
        const float a = static_cast<float>(i) * 0.6180339f * 6.2831853f;
        const Vec3 origin{std::fmod(i * 37.0f, 180.0f) - 90, 1.7f, std::fmod(i * 53.0f, 180.0f) - 90};
        return {origin, Vec3{std::cos(a), -0.05f, std::sin(a)}};
    }
    engine::core::World world;
    PhysicsWorld* physics;
};

void BM_RaycastNearest(benchmark::State& state) {
    Level level;
    int i = 0;
    for (auto _ : state) {
        auto [o, d] = level.Ray(i++);
        benchmark::DoNotOptimize(level.physics->Raycast(o, d));
    }
}
BENCHMARK(BM_RaycastNearest)->Unit(benchmark::kMicrosecond);

void BM_RaycastAll(benchmark::State& state) {
    Level level;
    int i = 0;
    for (auto _ : state) {
        auto [o, d] = level.Ray(i++);
        benchmark::DoNotOptimize(level.physics->RaycastAll(o, d));
    }
}
BENCHMARK(BM_RaycastAll)->Unit(benchmark::kMicrosecond);

// The grappler's aim assist at its worst: ten rings of fifty all-hits rays of 70 m
// around the view axis (up to about 17.5 degrees), from a camera somewhere in the level.
void BM_RayBurst500(benchmark::State& state) {
    Level level;
    int burst = 0;
    size_t hits = 0;
    for (auto _ : state) {
        auto [eye, forward] = level.Ray(burst++);
        forward = Vec3{forward.x, 0, forward.z}.normalized();
        const Vec3 right = common::cross(Vec3::up(), forward).normalized();
        const Vec3 up = common::cross(forward, right);
        for (int ring = 0; ring < 10; ++ring)
            for (int k = 0; k < 50; ++k) {
                const float theta = k * 6.2831853f / 50;
                const Vec3 dir = forward + (right * std::cos(theta) + up * std::sin(theta)) * (0.035f * ring);
                hits += level.physics->RaycastAll(eye, dir, 70).size();
            }
    }
    state.counters["hitsPerBurst"] = static_cast<double>(hits) / static_cast<double>(state.iterations());
}
BENCHMARK(BM_RayBurst500)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
