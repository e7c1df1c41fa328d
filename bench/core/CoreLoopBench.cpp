// One frame of the core loop with 1,000 behaviours, each with a trivial Update and a
// repeating invoke.
#include <benchmark/benchmark.h>

#include "platform/core/GameObject.h"
#include "platform/core/Time.h"
#include "platform/core/World.h"

namespace {

struct Ticker : vt::Behaviour {
    int updates = 0, ticks = 0;
    void Start() override { InvokeRepeating(&Ticker::Tick, 0.5f, 1.0f); }
    void Update() override { ++updates; }
    void Tick() { ++ticks; }
};

void BM_CoreFrame1000Behaviours(benchmark::State& state) {
    vt::Time::Reset();
    vt::World world;
    world.Build([] {
        for (int i = 0; i < 1000; ++i) vt::GameObject::Create("ticker").AddComponent<Ticker>();
    });
    for (int i = 0; i < 120; ++i) world.Step(1.0f / 60);  // past start-up
    for (auto _ : state) world.Step(1.0f / 60);
    state.SetItemsProcessed(state.iterations() * 1000);
}
BENCHMARK(BM_CoreFrame1000Behaviours)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
