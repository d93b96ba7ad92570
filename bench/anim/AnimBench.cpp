// A frame of thirty enemy-sized animators (eleven limbs each) on the enemy controller,
// switching states now and then. Goal: within 0.1 ms of a frame.
#include <benchmark/benchmark.h>

#include <string>
#include <vector>

#include "engine/anim/AnimationSystem.h"
#include "engine/anim/Animator.h"
#include "tests/engine/anim/AnimScenes.h"

namespace {

using engine::anim::Animator;

void ThirtyAnimatorsFrame(benchmark::State& state) {
    engine::core::World world({.contentDir = engine::core::DefaultContentDir(), .headless = true});
    world.log().SetEcho(false);
    world.AddSubsystem<engine::anim::AnimationSystem>();
    std::vector<Animator*> animators;
    for (int i = 0; i < 30; ++i) {
        auto& rig = engine::anim::scenes::AddEnemyRig(world, "Enemy" + std::to_string(i));
        auto& a = rig.AddComponent<Animator>();
        auto c = engine::core::ResolveAsset(world, "animator", "Enemy");
        a.SetController({"Enemy", std::static_pointer_cast<engine::anim::AnimatorController>(c)});
        animators.push_back(&a);
    }
    int frame = 0;
    for (auto _ : state) {
        // Every enemy changes its mind every second or so, at different times.
        for (int i = 0; i < 30; ++i)
            if ((frame + i * 7) % 60 == 0) {
                const int mode = (frame / 60 + i) % 3;
                animators[i]->SetBool("Running", mode == 1);
                animators[i]->SetBool("Aiming", mode == 2);
            }
        ++frame;
        world.Step(1.0f / 60);
    }
}
BENCHMARK(ThirtyAnimatorsFrame)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
