// Frame time of a run as the player sees it: 100 animals, the track and the HUD, drawn at
// 720 x 1280 into an offscreen surface (llvmpipe on CI). Each iteration is one whole frame:
// animation, drawing and the wait for the GPU. Reports the median and the 99th percentile.
//   bench_render                      all cores
//   LP_NUM_THREADS=2 bench_render     two rasteriser threads
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>

#include "PreviewScenes.h"
#include "platform/render/AnimationSystem.h"
#include "platform/render/Window.h"

using namespace vt;

namespace {

void Frames(benchmark::State& state, int animals, bool hud, int kinds = 20) {
    WindowOptions o;
    o.offscreen = true;
    o.width = 720;
    o.height = 1280;
    auto window = Window::Open(o);
    if (!window) {
        state.SkipWithError("no offscreen GL surface");
        return;
    }
    World world;
    auto& anim = world.AddSubsystem<AnimationSystem>(world);
    preview::RunScene(world, animals, hud, kinds);
    for (int i = 0; i < 10; ++i) {  // warm up: buffers, textures, text
        anim.LateFrame(1 / 60.0f);
        window->Draw(world);
        window->Present();
    }
    std::vector<double> ms;
    for (auto _ : state) {
        const auto t0 = std::chrono::steady_clock::now();
        anim.LateFrame(1 / 60.0f);
        window->Draw(world);
        window->Present();
        ms.push_back(std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - t0).count());
    }
    std::sort(ms.begin(), ms.end());
    state.counters["median_ms"] = ms[ms.size() / 2];
    state.counters["p99_ms"] = ms[std::min(ms.size() - 1, ms.size() * 99 / 100)];
    state.counters["draw_calls"] = window->lastStats().drawCalls;
    state.counters["instances"] = window->lastStats().instances;
    const char* threads = std::getenv("LP_NUM_THREADS");
    state.SetLabel(window->glVersion() + (threads ? std::string(", LP_NUM_THREADS=") + threads : ", all cores"));
}

void BM_RunScene100(benchmark::State& state) { Frames(state, 100, true); }
void BM_RunSceneNoHud100(benchmark::State& state) { Frames(state, 100, false); }
void BM_RunScene100FourKinds(benchmark::State& state) { Frames(state, 100, true, 4); }

}  // namespace

BENCHMARK(BM_RunScene100)->Unit(benchmark::kMillisecond)->MinTime(3.0)->UseRealTime();
BENCHMARK(BM_RunSceneNoHud100)->Unit(benchmark::kMillisecond)->MinTime(2.0)->UseRealTime();
BENCHMARK(BM_RunScene100FourKinds)->Unit(benchmark::kMillisecond)->MinTime(2.0)->UseRealTime();
BENCHMARK_MAIN();
