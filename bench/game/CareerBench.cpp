// The career level scene as the menus open it: the load of the scene with its heaviest
// level chosen (every level object is built, the chosen one switched on), and one frame
// of that level with the player running its recorded solution, one physics step a frame, in
// a `kinetic --headless` world.
// Goals: the load in at most 300 ms, a frame in at most 1 ms of logic and physics.
// (No enemies yet: the frame in full combat waits for the combat pieces.)
#include <benchmark/benchmark.h>

#include "engine/storage/SettingsStore.h"
#include "game/core/StoredKeys.h"
#include "game/player/PlayerMovement.h"
#include "tests/game/maps/HeadlessGame.h"

namespace {

namespace keys = game::core::keys;

constexpr int kHeaviestLevel = 4;
// One physics step per frame, as the solution script is written.
constexpr float kFrame = mapstest::kScriptDt;

void ChooseHeaviestLevel(mapstest::HeadlessGame& game) {
    auto* store = game.world->Get<engine::storage::SettingsStore>();
    store->SetInt(keys::DownTownMode, 1);
    store->SetInt(keys::SelectedLevel, kHeaviestLevel);
}

void CareerLoad(benchmark::State& state) {
    mapstest::HeadlessGame game;
    ChooseHeaviestLevel(game);
    for (auto _ : state) {
        game.world->scenes().LoadNow("Career");
        // Its first frame: every Start, the level built and lit, the character placed.
        game.world->Step(kFrame);
    }
    state.counters["objects"] = static_cast<double>(game.world->objects().size());
}

void CareerFrame(benchmark::State& state) {
    mapstest::HeadlessGame game;
    ChooseHeaviestLevel(game);
    game.world->scenes().LoadNow("Career");
    const auto script = engine::core::DefaultContentDir() / "scripts" / "career4.txt";
    int frame = 0;
    // The run (about 1200 frames) starts over when it is done, as after a retry.
    constexpr int kRunFrames = 1100;
    for (auto _ : state) {
        if (frame++ % kRunFrames == 0) {
            state.PauseTiming();
            game.world->scenes().LoadNow("Career");
            game.PlayScriptFromNextFrame(script);
            state.ResumeTiming();
        }
        game.world->Step(kFrame);
    }
    state.counters["objects"] = static_cast<double>(game.world->objects().size());
}

BENCHMARK(CareerLoad)->Unit(benchmark::kMillisecond);
BENCHMARK(CareerFrame)->Unit(benchmark::kMicrosecond);

}  // namespace
