// Frame time of a run as the player sees it: 100 animals, the track and the HUD, drawn at
// 720 x 1280 into an offscreen surface (llvmpipe on CI). Each iteration is one whole frame:
// animation, drawing and the wait for the GPU. Reports the median and the 99th percentile.
//   bench_render                      all cores
//   LP_NUM_THREADS=2 bench_render     two rasteriser threads
// GroundOnly is the floor under any riding frame: the clear, the ground's one full-screen
// layer and the present, with nothing on it.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>

#include "PreviewScenes.h"
#include "platform/render/AnimationSystem.h"
#include "platform/render/Window.h"
#include "scene/art/PropArt.h"

using namespace vt;

namespace {

void Frames(benchmark::State& state, void (*build)(World&)) {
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
    build(world);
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
        ms.push_back(
            std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - t0)
                .count());
    }
    std::sort(ms.begin(), ms.end());
    state.counters["median_ms"] = ms[ms.size() / 2];
    state.counters["p99_ms"] = ms[std::min(ms.size() - 1, ms.size() * 99 / 100)];
    state.counters["draw_calls"] = window->lastStats().drawCalls;
    state.counters["instances"] = window->lastStats().instances;
    const char* threads = std::getenv("LP_NUM_THREADS");
    state.SetLabel(window->glVersion() +
                   (threads ? std::string(", LP_NUM_THREADS=") + threads : ", all cores"));
}

void BM_RunScene100(benchmark::State& state) {
    Frames(state, [](World& w) { preview::RunScene(w, 100, true); });
}
void BM_RunSceneNoHud100(benchmark::State& state) {
    Frames(state, [](World& w) { preview::RunScene(w, 100, false); });
}
void BM_RunScene100FourKinds(benchmark::State& state) {
    Frames(state, [](World& w) { preview::RunScene(w, 100, true, 4); });
}
void BM_GroundOnly(benchmark::State& state) {
    Frames(state, [](World& w) {
        for (int z = -1; z < 8; ++z)
            for (int x = -1; x <= 1; ++x)
                art::AddProp(w, nullptr, "ground", "Ground", {x * 40.0f, 0, z * 40.0f});
        preview::AddCamera(w, {0, 7.5f, -9}, {0, 1.5f, 10}, 60);
    });
}

}  // namespace

BENCHMARK(BM_RunScene100)->Unit(benchmark::kMillisecond)->MinTime(3.0)->UseRealTime();
BENCHMARK(BM_RunSceneNoHud100)->Unit(benchmark::kMillisecond)->MinTime(2.0)->UseRealTime();
BENCHMARK(BM_RunScene100FourKinds)->Unit(benchmark::kMillisecond)->MinTime(2.0)->UseRealTime();
BENCHMARK(BM_GroundOnly)->Unit(benchmark::kMillisecond)->MinTime(2.0)->UseRealTime();
BENCHMARK_MAIN();
