// Frame-loop overhead per behaviour, delayed-call scheduling and reflected field access.
#include <benchmark/benchmark.h>

#include "engine/core/Reflection.h"
#include "engine/core/World.h"
#include "engine/core/FieldCodecs.h"

using namespace engine::core;

namespace {

// Overrides none of the frame callbacks; value and Ping are there as targets for the reflection
// and Invoke benchmarks.
struct Idle : Behaviour {
    float value = 0;
    void Ping() {}
};

// A behaviour that does trivial work in each callback, so the figure is the loop's cost.
struct Busy : Behaviour {
    int n = 0;
    void FixedUpdate() override { ++n; }
    void Update() override { ++n; }
    void LateUpdate() override { ++n; }
};

// The benchmarks below pass these names as strings, so a rename here must be repeated there.
KINETIC_TYPE(Idle, Behaviour) {
    t.field("value", &Idle::value);
    t.op("Ping", &Idle::Ping);
}

std::unique_ptr<World> MakeWorld() {
    auto w = std::make_unique<World>(WorldConfig{});
    w->log().SetEcho(false);
    return w;
}

// The counter is the timed total divided by iterations * n * 3: with n = 1000, a frame of 30
// microseconds reads as 10 ns. Idle gets the same divisor although it overrides no callback, so
// its figure compares directly with Busy's.
template <class B>
void Frame(benchmark::State& state) {
    auto w = MakeWorld();
    const int n = static_cast<int>(state.range(0));
    for (int i = 0; i < n; ++i) w->CreateObject("b").AddComponent<B>();
    // Runs before the timed loop, so the one-time start work stays out of the figure.
    w->Step(0.02f);  // Start everything
    for (auto _ : state) w->Step(0.02f);  // one fixed step, Update and LateUpdate per frame
    // Three callbacks per behaviour per frame.
    state.counters["ns_per_behaviour_callback"] =
        benchmark::Counter(static_cast<double>(state.iterations()) * n * 3,
                           benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}

void BM_FrameIdleBehaviours(benchmark::State& s) { Frame<Idle>(s); }
void BM_FrameBusyBehaviours(benchmark::State& s) { Frame<Busy>(s); }
// Two sizes show whether the cost per callback holds as the number of behaviours grows.
BENCHMARK(BM_FrameIdleBehaviours)->Arg(1000)->Arg(10000)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_FrameBusyBehaviours)->Arg(1000)->Arg(10000)->Unit(benchmark::kMicrosecond);

// Each iteration times 100 schedulings plus one whole Step, and the item rate counts the calls.
void BM_InvokeScheduleAndRun(benchmark::State& state) {
    auto w = MakeWorld();
    auto& b = w->CreateObject("b").AddComponent<Idle>();
    for (auto _ : state) {
        for (int i = 0; i < 100; ++i) b.Invoke("Ping", 0);
        w->Step(0.001f);
    }
    state.SetItemsProcessed(state.iterations() * 100);
}
BENCHMARK(BM_InvokeScheduleAndRun);

// The world is not stepped inside the loop, so this times only the scheduling and the cancel.
void BM_InvokeCancelByName(benchmark::State& state) {
    auto w = MakeWorld();
    auto& b = w->CreateObject("b").AddComponent<Idle>();
    for (auto _ : state) {
        b.Invoke("Ping", 1.0f);
        b.CancelInvoke("Ping");
    }
}
BENCHMARK(BM_InvokeCancelByName);

void BM_ReflectedFieldRead(benchmark::State& state) {
    auto w = MakeWorld();
    auto& b = w->CreateObject("b").AddComponent<Idle>();
    for (auto _ : state) benchmark::DoNotOptimize(GetField(b, "value"));
}
BENCHMARK(BM_ReflectedFieldRead);

// Ping has an empty body, so the time is that of reaching it by name.
void BM_ReflectedOpCall(benchmark::State& state) {
    auto w = MakeWorld();
    auto& b = w->CreateObject("b").AddComponent<Idle>();
    for (auto _ : state) benchmark::DoNotOptimize(CallOp(b, "Ping"));
}
BENCHMARK(BM_ReflectedOpCall);

}  // namespace

BENCHMARK_MAIN();
