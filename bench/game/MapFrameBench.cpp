// One frame of a time-trial map with the player running: the game's behaviours, physics
// and the other subsystems of `kinetic --headless`, stepped at 60 frames a second. The
// "geometry" argument copies the map's level geometry that many times over (the copies
// side by side, out of reach) to show how a frame grows with the size of a level. The
// audio is a headless world's: clips play and end on the frame clock, nothing is mixed.
// Goal: a frame of the plain map (geometry 1) in at most 15 us.
#include <benchmark/benchmark.h>

#include <string>
#include <nlohmann/json.hpp>

#include "engine/core/SceneLoader.h"
#include "engine/physics/Rigidbody.h"
#include "game/player/PlayerMovement.h"
#include "tests/game/maps/HeadlessGame.h"

namespace {

using engine::core::Json;
using game::player::PlayerMovement;

constexpr float kFrame = 1.0f / 60;
// Frames between returns to the start: the runway is run out in about six seconds.
constexpr int kFramesPerLap = 300;
// Metres between copies of the level, enough to keep them apart.
constexpr float kCopySpacing = 1500;

// The level geometry and scenery: plain objects that hold only colliders and renderers.
bool IsStaticGeometry(const Json& object) {
    if (object.contains("prefab") || object.contains("children") || !object.contains("components")) return false;
    for (const Json& c : object["components"]) {
        const std::string type = c.value("type", "");
        if (type != "BoxCollider" && type != "MeshRenderer") return false;
    }
    return true;
}

// The scene with its static geometry present `times` times in all.
Json WithGeometryTimes(Json scene, int times) {
    Json copies = Json::array();
    for (int k = 1; k < times; ++k)
        for (const Json& object : scene["objects"]) {
            if (!IsStaticGeometry(object)) continue;
            Json copy = object;
            copy["name"] = object["name"].get<std::string>() + " copy " + std::to_string(k);
            copy["position"][0] = copy["position"][0].get<float>() + kCopySpacing * static_cast<float>(k);
            copies.push_back(std::move(copy));
        }
    for (Json& c : copies) scene["objects"].push_back(std::move(c));
    return scene;
}

void MapFrame(benchmark::State& state) {
    const int times = static_cast<int>(state.range(0));
    mapstest::HeadlessGame game;
    auto& world = *game.world;
    const Json scene = *engine::core::ReadJsonFile(engine::core::DefaultContentDir() / "scenes" / "Map1.json");
    world.scenes().LoadNowFromJson(WithGeometryTimes(scene, times), "Map1 x" + std::to_string(times));
    game.input->SetScript(engine::input::InputScript::Parse("0 axis Vertical 1\n"));
    PlayerMovement* player = PlayerMovement::Instance;
    if (!player) {
        state.SkipWithError("Map1 has no player");
        return;
    }
    const common::Vec3 start = player->transform().position();
    // Back to the start line before the runway ends, at rest, as after a restart.
    const auto backToStart = [&] {
        player->transform().SetPosition(start);
        player->GetRb()->SetVelocity({});
    };

    int frame = 0;
    for (auto _ : state) {
        if (++frame % kFramesPerLap == 0) {
            state.PauseTiming();
            backToStart();
            state.ResumeTiming();
        }
        world.Step(kFrame);
    }
    state.counters["objects"] = static_cast<double>(world.objects().size());
    state.counters["speed"] = player->GetVelocity().magnitude();
}

BENCHMARK(MapFrame)->ArgName("geometry")->Arg(1)->Arg(10)->Arg(100)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
