// Enemies in the arena, with the player on a deck above their yard in sight of all of
// them (high enough that no enemy's shot crosses another enemy):
// sight rays, aiming, shots, the agents and the physics of `kinetic --headless`, one
// physics step per frame (0.02 s).
//   ArenaEnemies/N     a frame with N enemies alive (the arena's own replaced by N).
//                      Goals: at most 0.6 ms with 30; the cost per enemy (perEnemy, the
//                      frame above the enemy-free arena, divided by N) at 100 no more
//                      than 1.1 times that at 10.
//   MassRagdoll/N      the 10 frames after all N enemies are killed at once (one
//                      iteration = those 10 frames; the time shown is per frame).
//                      Goal: at most 2 ms per frame with 30.
//   EnemyFrames/N      40 frames with N enemies, once: what scripts/enemy-instructions
//                      counts.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <memory>
#include <string>
#include <vector>
#include <nlohmann/json.hpp>

#include "engine/anim/Animator.h"
#include "engine/core/SceneLoader.h"
#include "game/world/Enemy.h"
#include "tests/game/maps/HeadlessGame.h"

namespace {

using engine::core::Json;

constexpr float kStep = 0.02f;

// The arena without its barrels, with `n` pistol enemies in a grid over the yard and the
// player on a deck 30 m above its middle.
Json ArenaWith(int n) {
    Json scene = *engine::core::ReadJsonFile(engine::core::DefaultContentDir() / "scenes" / "Arena.json");
    Json objects = Json::array();
    for (Json& o : scene["objects"]) {
        const std::string prefab = o.value("prefab", "");
        // No barrels either: one set off by a stray shot would kill a third of the
        // enemies in the middle of a measurement. Nor the milk: the back rows of a
        // hundred would stand in its trigger, each paying for a contact every frame that
        // no enemy of the front row pays.
        if (prefab.rfind("Enemy", 0) == 0 || prefab == "Barrel" || o.value("name", "") == "Milk") continue;
        if (prefab == "Player") o["position"] = {0, 30, 110};
        objects.push_back(std::move(o));
    }
    // The player stands on a deck over the whole yard, 10 m deep, on the layer sight rays
    // look through, so every enemy sees him. Its underside, 20 m up, takes the shots, each
    // near its own enemy's line, before the lines of fire draw together under the player.
    // (On a pillar under his feet the shots met in one point and the spent copies fell back
    // through the others' fire: a cost that grows with the square of the number of guns
    // firing at one spot, not with the number of enemies.)
    objects.push_back({{"name", "Deck"},
                       {"layer", "TransparentFX"},
                       {"position", {0, 25, 113.5}},
                       {"scale", {30, 10, 54}},
                       {"components", Json::array({{{"type", "BoxCollider"}}})}});
    const int columns = 10;
    for (int i = 0; i < n; ++i) {
        const float x = -11.7f + 2.6f * static_cast<float>(i % columns);
        const float z = 88.0f + 4.8f * static_cast<float>(i / columns);
        objects.push_back({{"prefab", "EnemyPistol"}, {"name", "Enemy" + std::to_string(i)},
                           {"position", {x, 1, z}}, {"rotation", {0, 180, 0}}});
    }
    scene["objects"] = std::move(objects);
    return scene;
}

void Load(mapstest::HeadlessGame& game, int n) {
    game.world->scenes().LoadNowFromJson(ArenaWith(n), "Arena with " + std::to_string(n));
    // The player's weapon detector (a trigger sphere round its head) is switched off, as it
    // was for the earlier figures: sight rays pass through triggers, but every bullet that
    // reaches the player would cross it.
    if (auto* detector = game.world->Find("WeaponDetector")) detector->SetActive(false);
    // Past the first sightings: every enemy aims and shoots.
    for (int i = 0; i < 100; ++i) game.world->Step(kStep);
}

double SecondsPerFrame(engine::core::World& world, int frames) {
    const auto t0 = std::chrono::steady_clock::now();
    for (int i = 0; i < frames; ++i) world.Step(kStep);
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count() / frames;
}

void ArenaEnemies(benchmark::State& state) {
    const int n = static_cast<int>(state.range(0));
    double empty = 0;
    {
        mapstest::HeadlessGame bare;
        Load(bare, 0);
        empty = SecondsPerFrame(*bare.world, 300);
    }
    mapstest::HeadlessGame game;
    Load(game, n);
    for (auto _ : state) game.world->Step(kStep);
    const double frame = SecondsPerFrame(*game.world, 300);
    int alive = 0, aiming = 0;
    for (auto* e : game.world->FindObjectsOfType<game::world::Enemy>()) {
        alive += e->IsDead() ? 0 : 1;
        aiming += e->animator && e->animator->GetBool("Aiming") ? 1 : 0;
    }
    state.counters["alive"] = alive;
    state.counters["aiming"] = aiming;
    state.counters["objects"] = static_cast<double>(game.world->objects().size());
    if (n > 0) state.counters["perEnemy_us"] = (frame - empty) * 1e6 / n;
}

// The per-enemy scaling goal, measured so that the machine's load falls alike on every
// figure: the enemy-free arena, 10 enemies and 100 enemies live side by side and take
// turns of about the same length (40 ms: 40 frames with 100, more with fewer), and each
// figure is the median of its turns. Equal lengths matter twice: a busy spell on the
// machine is as likely to fall in any turn, and the cold start of each turn (the caches
// the other games emptied) weighs alike on every figure.
void PerEnemyScaling(benchmark::State& state) {
    const int counts[] = {0, 10, 100};
    std::vector<std::unique_ptr<mapstest::HeadlessGame>> games;
    std::vector<int> frames;
    for (int n : counts) {
        games.push_back(std::make_unique<mapstest::HeadlessGame>());
        Load(*games.back(), n);
        const double t = SecondsPerFrame(*games.back()->world, 20);
        frames.push_back(std::clamp(static_cast<int>(0.04 / t), 40, 8000));
    }
    std::vector<double> turns[3];
    for (auto _ : state)
        for (size_t i = 0; i < games.size(); ++i) turns[i].push_back(SecondsPerFrame(*games[i]->world, frames[i]));
    const auto median = [](std::vector<double> v) {
        std::nth_element(v.begin(), v.begin() + static_cast<long>(v.size() / 2), v.end());
        return v[v.size() / 2];
    };
    const double empty = median(turns[0]);
    const double at10 = (median(turns[1]) - empty) * 1e6 / 10;
    const double at100 = (median(turns[2]) - empty) * 1e6 / 100;
    state.counters["perEnemy10_us"] = at10;
    state.counters["perEnemy100_us"] = at100;
    state.counters["ratio"] = at100 / at10;
    int alive = 0;
    for (auto* e : games[2]->world->FindObjectsOfType<game::world::Enemy>()) alive += e->IsDead() ? 0 : 1;
    state.counters["alive100"] = alive;
}

void MassRagdoll(benchmark::State& state) {
    const int n = static_cast<int>(state.range(0));
    // Manual time: only the kill and the 10 frames count, not the set-up or the teardown.
    for (auto _ : state) {
        mapstest::HeadlessGame game;
        Load(game, n);
        const auto enemies = game.world->FindObjectsOfType<game::world::Enemy>();
        const auto t0 = std::chrono::steady_clock::now();
        for (auto* e : enemies) e->Kill({0, 200, 600}, {0, 1, 0});
        for (int i = 0; i < 10; ++i) game.world->Step(kStep);
        state.SetIterationTime(std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count() / 10);
    }
}

// A fixed stretch of 40 frames, for `scripts/enemy-instructions`, which counts the
// instructions inside `CountedFrames` with callgrind: a count does not move with the
// machine's load as the timings above do, so it tells work that grows with the number of
// enemies apart from the memory's share.
__attribute__((noinline)) void CountedFrames(engine::core::World& world) {
    for (int i = 0; i < 40; ++i) world.Step(kStep);
}

void EnemyFrames(benchmark::State& state) {
    mapstest::HeadlessGame game;
    Load(game, static_cast<int>(state.range(0)));
    for (auto _ : state) CountedFrames(*game.world);
}

BENCHMARK(ArenaEnemies)->ArgName("enemies")->Arg(10)->Arg(30)->Arg(100)->Unit(benchmark::kMillisecond);
BENCHMARK(PerEnemyScaling)->Iterations(15)->Unit(benchmark::kMillisecond);
BENCHMARK(MassRagdoll)->ArgName("enemies")->Arg(30)->UseManualTime()->Iterations(5)->Unit(benchmark::kMillisecond);
BENCHMARK(EnemyFrames)->ArgName("enemies")->Arg(0)->Arg(10)->Arg(100)->Iterations(1)->Unit(benchmark::kMillisecond);

}  // namespace
