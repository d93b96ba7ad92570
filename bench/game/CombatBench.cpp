// Combat in the practice range, as `kinetic --headless` runs it.
//  - AimAssist: the grappler held and looking at the open sky, so the aim assist casts
//    all its rings every frame and finds nothing. "logic" times the aim assist alone
//    (the hand's per-frame call), "frame" a whole frame. Goal: ≤ 0.2 ms of game logic.
//  - BulletsInFlight: N player bullets in the air (continuous collision on) over the
//    range; a whole frame, so the cost of N bullets is the difference from N = 0.
//    Goal: 30 bullets ≤ 0.1 ms.
#include <benchmark/benchmark.h>

#include <string>
#include <vector>

#include "common/Quat.h"
#include "engine/core/World.h"
#include "engine/physics/Rigidbody.h"
#include "game/combat/Bullet.h"
#include "game/combat/DetectWeapons.h"
#include "game/combat/Grappler.h"
#include "game/player/PlayerMovement.h"
#include "tests/game/maps/HeadlessGame.h"

namespace {

using common::Vec3;
using game::player::PlayerMovement;

constexpr float kFrame = 1.0f / 60;

// The range loaded and its player standing at the start.
PlayerMovement* LoadRange(mapstest::HeadlessGame& game) {
    game.world->scenes().LoadNow("Range");
    game.world->Step(kFrame);
    return PlayerMovement::Instance;
}

void AimAssist(benchmark::State& state) {
    const bool logicOnly = state.range(0) == 0;
    mapstest::HeadlessGame game;
    auto& world = *game.world;
    PlayerMovement* player = LoadRange(game);
    if (!player) return state.SkipWithError("the range has no player");
    auto* hand = player->gameObject().GetComponentInChildren<game::combat::DetectWeapons>();
    auto* grappler = world.Instantiate(world.LoadPrefab("Grappler"), player->transform().position(), {});
    hand->ForcePickup(*grappler);
    auto* hook = grappler->GetComponent<game::combat::Grappler>();
    // Straight up (the look clamps at 90): nothing grappleable within the widest ring.
    game.input->SetScript(
        engine::input::InputScript::Parse(std::to_string(world.time().frameCount) + " look 0 200\n"));
    world.Step(kFrame);
    world.Step(kFrame);
    hook->OnAim();
    if (hook->aim->activeSelf()) return state.SkipWithError("the rings found something");
    for (auto _ : state) {
        if (logicOnly) hook->OnAim();
        else world.Step(kFrame);
    }
    state.counters["found"] = hook->aim->activeSelf() ? 1 : 0;
}
BENCHMARK(AimAssist)->ArgName("frame")->Arg(0)->Arg(1)->Unit(benchmark::kMicrosecond);

void BulletsInFlight(benchmark::State& state) {
    const int count = static_cast<int>(state.range(0));
    mapstest::HeadlessGame game;
    auto& world = *game.world;
    PlayerMovement* player = LoadRange(game);
    if (!player) return state.SkipWithError("the range has no player");
    const engine::core::Prefab bulletTemplate = world.LoadPrefab("PistolBullet");
    std::vector<engine::core::Ref<engine::core::GameObject>> bullets;
    // Up and along the range, clear of everything, for the few seconds before they fall back.
    const auto launch = [&] {
        for (auto& b : bullets)
            if (b) world.Destroy(*b);
        bullets.clear();
        for (int i = 0; i < count; ++i) {
            const Vec3 from{-10 + 0.6f * static_cast<float>(i), 10, 5};
            auto* b = world.Instantiate(bulletTemplate, from, common::Quat::fromEuler(0, 90, 0));
            b->GetComponent<game::combat::Bullet>()->SetBullet(1, 1, common::Color::blue());
            b->GetComponent<engine::physics::Rigidbody>()->SetVelocity({0, 20, 60});
            bullets.emplace_back(b);
        }
    };
    launch();
    int frame = 0;
    for (auto _ : state) {
        if (++frame % 90 == 0) {
            state.PauseTiming();
            launch();
            state.ResumeTiming();
        }
        world.Step(kFrame);
    }
    int flying = 0;
    for (auto& b : bullets) flying += b ? 1 : 0;
    state.counters["flying"] = flying;
}
BENCHMARK(BulletsInFlight)->ArgName("bullets")->Arg(0)->Arg(30)->Unit(benchmark::kMicrosecond);

}  // namespace
