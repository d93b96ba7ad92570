// Navigation costs: building the mesh of a level at load, and a frame of thirty agents
// walking with avoidance. Goals: a build within 100 ms per map, 30 agents within 0.2 ms
// of a frame.
#include <benchmark/benchmark.h>

#include <string>
#include <vector>

#include "engine/nav/NavMeshAgent.h"
#include "engine/nav/Navigation.h"
#include "tests/engine/nav/NavScenes.h"
#include "tests/game/maps/HeadlessGame.h"

namespace {

using common::Vec3;
using engine::nav::Navigation;
namespace sc = engine::nav::scenes;

void MapBuild(benchmark::State& state, const char* scene) {
    mapstest::HeadlessGame game;
    game.world->log().SetEcho(false);
    game.world->scenes().LoadNow(scene);
    auto* nav = game.world->Get<Navigation>();
    for (auto _ : state) nav->Build();
    state.counters["polygons"] = nav->info().polygons;
    state.counters["triangles"] = nav->info().sourceTriangles;
}
BENCHMARK_CAPTURE(MapBuild, Map1, "Map1")->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(MapBuild, Map2, "Map2")->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(MapBuild, Map3, "Map3")->Unit(benchmark::kMillisecond);

struct Arena {
    explicit Arena(float size) : world({.contentDir = {}, .headless = true}, sc::Project()) {
        world.log().SetEcho(false);
        nav = &world.AddSubsystem<Navigation>(world);
        sc::AddArena(world, size);
    }
    engine::core::World world;
    Navigation* nav;
};

// A 200 m square of floor with walls and pillars every 8 m: larger than any level so far.
void ArenaBuild(benchmark::State& state) {
    Arena arena(static_cast<float>(state.range(0)));
    for (auto _ : state) arena.nav->Build();
    state.counters["polygons"] = arena.nav->info().polygons;
}
BENCHMARK(ArenaBuild)->Arg(100)->Arg(200)->Unit(benchmark::kMillisecond);

// Thirty agents crossing a 60 m arena between two lines, each turning back on arrival.
void ThirtyAgentsFrame(benchmark::State& state) {
    Arena arena(64);
    arena.nav->Build();
    std::vector<engine::nav::NavMeshAgent*> agents;
    for (int i = 0; i < 30; ++i)
        agents.push_back(&sc::AddAgent(arena.world, "Agent" + std::to_string(i), {-27.0f + i * 1.8f, 0, i % 2 ? 26.0f : -26.0f}));
    auto target = [](int i, bool far) { return Vec3{27.0f - i * 1.8f, 0, (i % 2 ? -26.0f : 26.0f) * (far ? 1 : -1)}; };
    std::vector<bool> far(30, true);
    for (int i = 0; i < 30; ++i) agents[i]->SetDestination(target(i, true));
    for (auto _ : state) {
        arena.world.Step(1.0f / 60);
        for (int i = 0; i < 30; ++i)
            if (agents[i]->remainingDistance() < 0.5f) {
                far[i] = !far[i];
                agents[i]->SetDestination(target(i, far[i]));
            }
    }
}
BENCHMARK(ThirtyAgentsFrame)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
