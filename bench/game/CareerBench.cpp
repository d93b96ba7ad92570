// The career level scene as the menus open it, in a `kinetic --headless` world:
//   CareerLoad/N   the load of the scene with level N chosen (every level object is
//                  built, the chosen one switched on and its navigation mesh built from
//                  it) and its first frame. N = 11 is the heaviest level (most objects and
//                  colliders). Goal: at most 300 ms.
//   CareerFrame/N  one frame of level N played by its recorded solution, one physics
//                  step a frame: the mean over the whole run. Level 10 is the fullest
//                  combat (four guards: two armed ones shooting until they fall as
//                  ragdolls, two that chase), level 11 the longest run (two guards that
//                  chase, the grappler, wall-runs). Goal: at most 1 ms of logic and physics.
//                  peak_us: the slowest play frame seen.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <string>

#include "engine/nav/Navigation.h"
#include "engine/storage/SettingsStore.h"
#include "game/core/StoredKeys.h"
#include "game/levels/GameplayScript_Handler.h"
#include "tests/game/maps/HeadlessGame.h"

namespace {

namespace keys = game::core::keys;

// One physics step per frame, as the solution scripts are written.
constexpr float kFrame = mapstest::kScriptDt;

void Choose(mapstest::HeadlessGame& game, int level) {
    auto* store = game.world->Get<engine::storage::SettingsStore>();
    store->SetInt(keys::DownTownMode, 1);
    store->SetInt(keys::SelectedLevel, level);
}

void CareerLoad(benchmark::State& state) {
    mapstest::HeadlessGame game;
    Choose(game, static_cast<int>(state.range(0)));
    for (auto _ : state) {
        game.world->scenes().LoadNow("Career");
        // Its first frame: every Start, the level built, lit and meshed, the character placed.
        game.world->Step(kFrame);
    }
    state.counters["objects"] = static_cast<double>(game.world->objects().size());
    const auto& nav = game.world->Get<engine::nav::Navigation>()->info();
    state.counters["navmesh_ms"] = nav.buildMilliseconds;
    state.counters["polygons"] = nav.polygons;
}

void CareerFrame(benchmark::State& state) {
    const int level = static_cast<int>(state.range(0));
    mapstest::HeadlessGame game;
    Choose(game, level);
    const auto script = engine::core::DefaultContentDir() / "scripts" / ("career" + std::to_string(level) + ".txt");
    const auto over = [&] {
        auto* c = game::levels::GameplayScript_Handler::gsh.get();
        return c && c->IsLevelOver();
    };
    bool fresh = true;
    double peak = 0;  // the slowest play frame, in microseconds
    int frameOfRun = 0;
    for (auto _ : state) {
        // The run starts over when it has finished, as after a retry.
        if (fresh || over()) {
            state.PauseTiming();
            game.world->scenes().LoadNow("Career");
            game.PlayScriptFromNextFrame(script);
            fresh = false;
            frameOfRun = 0;
            state.ResumeTiming();
        }
        const auto t0 = std::chrono::steady_clock::now();
        game.world->Step(kFrame);
        // The first frame of a run builds the level and its navigation mesh: the load's.
        if (++frameOfRun > 1)
            peak = std::max(peak, std::chrono::duration<double, std::micro>(std::chrono::steady_clock::now() - t0).count());
    }
    state.counters["objects"] = static_cast<double>(game.world->objects().size());
    state.counters["peak_us"] = peak;
}

BENCHMARK(CareerLoad)->Arg(11)->Unit(benchmark::kMillisecond);
BENCHMARK(CareerFrame)->Arg(10)->Arg(11)->Unit(benchmark::kMicrosecond);

}  // namespace
