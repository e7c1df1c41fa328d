// What the shop's portraits cost: they are painted on the main thread in the frame that first
// draws the shop, all twenty at once (start-up does not paint them).
#include <benchmark/benchmark.h>

#include "scene/art/AnimalLooks.h"
#include "scene/art/Portraits.h"

using namespace vt;

namespace {

void BM_PaintTwentyPortraits(benchmark::State& state) {
    int count = 0;
    const art::AnimalLook* looks = art::AllLooks(count);
    for (auto _ : state) {
        for (int i = 0; i < count; ++i) {
            Sprite s = art::PaintPortrait(looks[i], "Portrait");
            benchmark::DoNotOptimize(s.rgba.data());
        }
    }
}
BENCHMARK(BM_PaintTwentyPortraits)
    ->Unit(benchmark::kMillisecond)
    ->Repetitions(5)
    ->ReportAggregatesOnly(false);

}  // namespace

BENCHMARK_MAIN();
