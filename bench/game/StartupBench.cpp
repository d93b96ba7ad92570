// Start-up without stalls, in a real window (run under a display, e.g.
// scripts/with-display build/bin/startup_bench):
//   WindowedStartToSplash  a new world with every subsystem and its window, the Splash
//                          scene loaded and its first frame drawn and shown (goal 0.4 s);
//   SceneToFirstFrame/N    from asking for map N (as a menu does) to the end of its first
//                          drawn frame, the scene's meshes and textures included (goal 100 ms);
//   ColdStartToMenu/W      a new world (W = 0 headless, 1 in a window) through the splash to
//                          the main menu's first frame, when its buttons answer: everything
//                          a player waits for except the splash's three seconds of logo
//                          (goal 1 s).
// Each iteration is timed by hand; the reported time is the wall time of that span.
#include <benchmark/benchmark.h>

#include <chrono>
#include <filesystem>
#include <memory>
#include <string>
#include <unistd.h>

#include "engine/setup/EngineSetup.h"

namespace {

using Clock = std::chrono::steady_clock;
using namespace engine;

std::filesystem::path DataDir() {
    return std::filesystem::temp_directory_path() / ("kinetic-startup-bench-" + std::to_string(::getpid()));
}

struct Game {
    std::unique_ptr<core::World> world;
    explicit Game(bool windowed = true) {
        world = std::make_unique<core::World>(core::WorldConfig{.contentDir = core::DefaultContentDir(), .headless = !windowed});
        world->log().SetEcho(false);
        setup::EngineOptions options;
        options.dataDir = DataDir();
        options.render.vSyncCount = 0;
        setup::InstallEngine(*world, options);
    }
};

double Seconds(Clock::time_point since) { return std::chrono::duration<double>(Clock::now() - since).count(); }

void WindowedStartToSplash(benchmark::State& state) {
    double install = 0, load = 0, frame = 0;
    for (auto _ : state) {
        const auto start = Clock::now();
        Game game;
        const auto installed = Clock::now();
        game.world->scenes().LoadNow("Splash");
        const auto loaded = Clock::now();
        game.world->Step(1 / 60.0f);
        state.SetIterationTime(Seconds(start));
        install += std::chrono::duration<double, std::milli>(installed - start).count();
        load += std::chrono::duration<double, std::milli>(loaded - installed).count();
        frame += std::chrono::duration<double, std::milli>(Clock::now() - loaded).count();
        state.PauseTiming();
        game.world.reset();
        state.ResumeTiming();
    }
    // Where the time goes: the window, context and subsystems; the scene; its first frame.
    state.counters["install_ms"] = benchmark::Counter(install, benchmark::Counter::kAvgIterations);
    state.counters["load_ms"] = benchmark::Counter(load, benchmark::Counter::kAvgIterations);
    state.counters["frame_ms"] = benchmark::Counter(frame, benchmark::Counter::kAvgIterations);
    std::filesystem::remove_all(DataDir());
}
BENCHMARK(WindowedStartToSplash)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(5);

void SceneToFirstFrame(benchmark::State& state) {
    const std::string map = "Map" + std::to_string(state.range(0));
    Game game;
    core::World& world = *game.world;
    world.scenes().LoadNow("MainMenu");
    world.Step(1 / 60.0f);
    for (auto _ : state) {
        const auto start = Clock::now();
        world.scenes().LoadScene(map);
        // The switch happens at the end of this frame; the next one is the map's first.
        world.Step(1 / 60.0f);
        world.Step(1 / 60.0f);
        state.SetIterationTime(Seconds(start));
        state.PauseTiming();
        world.scenes().LoadNow("MainMenu");
        world.Step(1 / 60.0f);
        state.ResumeTiming();
    }
    std::filesystem::remove_all(DataDir());
}
BENCHMARK(SceneToFirstFrame)->UseManualTime()->Unit(benchmark::kMillisecond)->DenseRange(1, 3)->Iterations(5);

void ColdStartToMenu(benchmark::State& state) {
    double splash = 0, menu = 0;
    for (auto _ : state) {
        const auto start = Clock::now();
        Game game(state.range(0) != 0);
        core::World& world = *game.world;
        world.scenes().LoadNow("Splash");
        world.Step(1 / 60.0f);
        const auto splashShown = Clock::now();
        // What the splash does once its logo has had its time.
        world.scenes().LoadScene(1);
        world.Step(1 / 60.0f);
        world.Step(1 / 60.0f);
        state.SetIterationTime(Seconds(start));
        splash += std::chrono::duration<double, std::milli>(splashShown - start).count();
        menu += std::chrono::duration<double, std::milli>(Clock::now() - splashShown).count();
        if (world.scenes().activeSceneName() != "MainMenu") state.SkipWithError("the main menu did not open");
        state.PauseTiming();
        game.world.reset();
        std::filesystem::remove_all(DataDir());
        state.ResumeTiming();
    }
    // Where the time goes: to the splash's first frame, then on to the menu's.
    state.counters["splash_ms"] = benchmark::Counter(splash, benchmark::Counter::kAvgIterations);
    state.counters["menu_ms"] = benchmark::Counter(menu, benchmark::Counter::kAvgIterations);
}
BENCHMARK(ColdStartToMenu)->UseManualTime()->Unit(benchmark::kMillisecond)->DenseRange(0, 1)->Iterations(5);

// For comparison: a later frame of the same map.
void MapLaterFrame(benchmark::State& state) {
    Game game;
    core::World& world = *game.world;
    world.scenes().LoadNow("Map" + std::to_string(state.range(0)));
    for (int i = 0; i < 10; ++i) world.Step(1 / 60.0f);
    for (auto _ : state) {
        const auto start = Clock::now();
        world.Step(1 / 60.0f);
        state.SetIterationTime(Seconds(start));
    }
    std::filesystem::remove_all(DataDir());
}
BENCHMARK(MapLaterFrame)->UseManualTime()->Unit(benchmark::kMillisecond)->DenseRange(1, 3)->Iterations(20);

}  // namespace

BENCHMARK_MAIN();
