// Frame cost of a level-sized scene at 1280x720 (run under a display, e.g.
// scripts/with-display build/bin/render_bench): 2,000 primitives in four materials,
// 50 moving bodies, rope lines, trails and particles. Reports the time spent in the
// renderer's OnRender per frame (our submission, driver calls included) and the frame
// rate with buffer swaps. prepare_ms is our own CPU work (culling, sorting, batching,
// effects, camera-facing geometry); render_cpu_ms adds the driver's work on our thread
// (llvmpipe shades vertices there); render_wall_ms adds waiting for the rasteriser.
#include <benchmark/benchmark.h>

#include <cmath>
#include <memory>

#include "engine/core/World.h"
#include "engine/render/Camera.h"
#include "engine/render/Light.h"
#include "engine/render/LineRenderer.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/ParticleSystem.h"
#include "engine/render/Renderer.h"
#include "engine/render/TrailRenderer.h"

namespace {

using common::Color;
using common::Vec3;
using namespace engine;

// Builds the whole scene once in its constructor, then Frame() moves part of it and steps the
// world by one frame. BM_LevelFrame makes one Level per run, discards some warm-up frames, then
// adds up the renderer's figures after each measured frame and reports means. movers and ropes are
// non-owning pointers into the world's objects, so nothing may destroy those objects while frames
// still run.
struct Level {
    core::World world{{.contentDir = core::DefaultContentDir(), .headless = false}};
    render::Renderer* renderer = nullptr;
    std::vector<core::Transform*> movers;
    std::vector<render::LineRenderer*> ropes;

    explicit Level(int quality) {
        // With vertical sync on, buffer swaps would wait for the display and cap the fps counter.
        renderer = &world.AddSubsystem<render::Renderer>(
            world, render::RendererSettings{.width = 1280, .height = 720, .qualityLevel = quality, .vSyncCount = 0});
        auto& cam = world.CreateObject("Camera");
        cam.tag = "MainCamera";
        cam.transform().SetPosition({0, 8, -40});
        cam.transform().SetEulerAngles({12, 0, 0});
        cam.AddComponent<render::Camera>().fieldOfView = 70;
        world.CreateObject("Sun").transform().SetEulerAngles({50, -30, 0});
        world.Find("Sun")->AddComponent<render::Light>();

        const char* meshes[] = {"cube", "cube", "cube", "sphere", "cylinder", "capsule"};
        const char* materials[] = {"grid", "checker", "default", "grid"};
        // The fixed seed gives every run and quality level the same scene. Each block makes ten
        // draws, so adding, removing or reordering one changes all later blocks and breaks
        // comparison with earlier figures.
        common::Random rnd(7);
        for (int i = 0; i < 2000; ++i) {
            auto& go = world.CreateObject("Block");
            go.transform().SetPosition({rnd.Range(-60.0f, 60.0f), rnd.Range(0.0f, 12.0f), rnd.Range(-30.0f, 90.0f)});
            go.transform().SetLocalScale({rnd.Range(0.5f, 4.0f), rnd.Range(0.5f, 4.0f), rnd.Range(0.5f, 4.0f)});
            go.transform().SetEulerAngles({0, rnd.Range(0.0f, 90.0f), 0});
            auto& mr = go.AddComponent<render::MeshRenderer>();
            // Mesh and material cycle separately: block 7 gets meshes[1], a cube, and
            // materials[3], grid. The pairing repeats every 12 blocks.
            const char* mesh = meshes[i % 6];
            mr.sharedMesh = {mesh, render::Mesh::Primitive(mesh)};
            mr.sharedMaterial = {materials[i % 4], render::Material::Builtin(materials[i % 4])};
            mr.color = {rnd.Range(0.4f, 1.0f), rnd.Range(0.4f, 1.0f), rnd.Range(0.4f, 1.0f), 1};
            // Frame() overwrites the random position of these blocks, but keeps their scale,
            // rotation and colour.
            if (i < 50) {
                movers.push_back(&go.transform());
                go.AddComponent<render::TrailRenderer>().time = 0.5f;
            }
        }
        for (int i = 0; i < 8; ++i) {
            auto& lr = world.CreateObject("Rope").AddComponent<render::LineRenderer>();
            lr.startWidth = lr.endWidth = 0.05f;
            lr.numCapVertices = lr.numCornerVertices = 10;
            // Must match the 100 points Frame() writes, and its divisor 99.
            lr.SetPositionCount(100);
            ropes.push_back(&lr);
        }
        for (int i = 0; i < 4; ++i) {
            auto& fx = world.CreateObject("Fx");
            fx.transform().SetPosition({static_cast<float>(i) * 10 - 15, 2, 0});
            auto& ps = fx.AddComponent<render::ParticleSystem>();
            ps.rateOverTime = 100;
            ps.startLifetime = 2;
            ps.startSpeed = 2;
            ps.startSize = 0.2f;
        }
    }

    void Frame() {
        const float t = static_cast<float>(world.time().time);
        for (size_t i = 0; i < movers.size(); ++i) {
            const float a = t + static_cast<float>(i);
            // A circle of radius 20 around x 0, z 30, with the height swinging between 2 and 4.
            // Neighbours are one radian apart; at a = 0 the body is at (20, 3, 30).
            movers[i]->SetPosition({std::cos(a) * 20, 3 + std::sin(a * 2), 30 + std::sin(a) * 20});
        }
        for (size_t r = 0; r < ropes.size(); ++r)
            for (int j = 0; j < 100; ++j) {
                // Dividing by 99 makes the last point land exactly on 1, the rope's far end.
                const float f = static_cast<float>(j) / 99.0f;
                // Rope 0 runs from x -14 to -8 and sags from 6 at its ends to about 4 in the
                // middle; the z term changes with t, so its shape differs from frame to frame.
                ropes[r]->SetPosition(j, {static_cast<float>(r) * 4 - 14 + f * 6, 6 - std::sin(f * 3.14159f) * 2, 10 + std::sin(t + f * 6)});
            }
        // Stepping last lets this frame use the positions just set.
        world.Step(1.0f / 60.0f);
    }
};

void BM_LevelFrame(benchmark::State& state) {
    // Declared outside the try block so that the level outlives it.
    std::unique_ptr<Level> level;
    try {
        level = std::make_unique<Level>(static_cast<int>(state.range(0)));
    } catch (const render::RendererError& e) {
        state.SkipWithError(e.what());
        return;
    }
    // At 1/60 s each, these frames span 0.5 s, the trail time set on the movers.
    for (int i = 0; i < 30; ++i) level->Frame();  // warm caches and the particle pools
    double prepare = 0, cpu = 0, wall = 0;
    long draws = 0, instances = 0, dynamicVerts = 0;
    for (auto _ : state) {
        level->Frame();
        const auto& s = level->renderer->lastFrame();
        prepare += s.prepareMilliseconds;
        cpu += s.cpuMilliseconds;
        wall += s.wallMilliseconds;
        draws += s.drawCalls;
        instances += s.instances;
        dynamicVerts += s.dynamicVertices;
    }
    const double n = static_cast<double>(state.iterations());
    state.counters["prepare_ms"] = prepare / n;
    state.counters["render_cpu_ms"] = cpu / n;
    state.counters["render_wall_ms"] = wall / n;
    state.counters["draw_calls"] = static_cast<double>(draws) / n;
    state.counters["instances"] = static_cast<double>(instances) / n;
    state.counters["dynamic_vertices"] = static_cast<double>(dynamicVerts) / n;
    // A rate is divided by elapsed time, which UseRealTime makes wall time, so it covers all of
    // Frame(), not just rendering: 300 frames in 3 s give 100.
    state.counters["fps"] = benchmark::Counter(n, benchmark::Counter::kIsRate);
}
BENCHMARK(BM_LevelFrame)->Arg(1)->Arg(2)->Arg(3)->Unit(benchmark::kMillisecond)->UseRealTime()->MinTime(3);

}  // namespace

BENCHMARK_MAIN();
