// Whole-game frames on one core (run it under taskset), the autopilot playing:
//   DenseHerdFrame  scripts, physics and navigation of one frame at the densest herd: a run
//                   past 1000 m after 100 games (one animal a second) with five rivals about
//   SceneRestart    the frame that reloads the scene after a fall, and the next (the starts)
//   HerdSizeFrame/N the dense frame with the herd topped up to N animals, for the cost of
//                   each added animal
//   DrawnFrame      a whole frame drawn at 720 x 1280 into an offscreen surface (llvmpipe),
//                   with the medians of its parts: the world's step, the submit (vertex
//                   work and binning on this thread), and the present (llvmpipe's threads
//                   rasterise and shade), and of the CPU time of all the process's threads
// Each reports its median and 99th percentile in ms; the autopilot's own thinking is not timed.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <ctime>
#include <memory>
#include <vector>

#include "actors/herd/AnimalController.h"
#include "actors/herd/AnimalGenerator.h"
#include "actors/herd/BuffaloController.h"
#include "actors/riders/RivalController.h"
#include "bot/AutoPlayer.h"
#include "platform/audio/AudioSystem.h"
#include "platform/core/Log.h"
#include "platform/core/Random.h"
#include "platform/core/Statics.h"
#include "platform/core/Time.h"
#include "platform/core/World.h"
#include "platform/device/Device.h"
#include "platform/input/Input.h"
#include "platform/navigation/NavigationWorld.h"
#include "platform/physics/PhysicsWorld.h"
#include "platform/render/AnimationSystem.h"
#include "platform/render/Window.h"
#include "platform/ui/Ui.h"
#include "scene/GameScene.h"
#include "session/game/GameManager.h"
#include "session/presentation/UIManager.h"

namespace {

using namespace vt;
using Clock = std::chrono::steady_clock;
constexpr float kFrame = 1.0f / 60;

// A game process in miniature: device doubles, a world with the app's systems, scene 0 and
// the autopilot, after 100 games and with the tutorial over.
struct Session {
    std::unique_ptr<World> world;
    std::unique_ptr<bot::AutoPlayer> pilot;
    int frame = 0;

    explicit Session(bool dense, int herd = 0) : dense(dense), herd(herd) {
        Log::SetEcho(false);
        Device::ResetToDoubles();
        Statics::ResetAll();
        Time::Reset();
        Input::Reset();
        EventSystem::Reset();
        Random::InitState(3);
        Device::Prefs().SetInt("GamePlayedCounter", 150);
        Device::Prefs().SetInt("gameRunCounter", 10);
        world = std::make_unique<World>();
        UseStandardInput(*world);
        world->AddSubsystem<PhysicsWorld>();
        world->AddSubsystem<NavigationWorld>();
        world->AddSubsystem<AnimationSystem>(*world);
        world->AddSubsystem<AudioSystem>(*world, AudioOutput::None);
        scene::RegisterGameScene(*world);
        world->LoadSceneNow(0);
        AppOptions o;
        o.autoplay = true;
        pilot = std::make_unique<bot::AutoPlayer>(o);
    }
    ~Session() {
        world.reset();
        Device::ResetToDoubles();
    }

    int Count(bool rivals) const {
        int n = 0;
        for (Behaviour* b : world->behaviours()) {
            if (!b || b->gameObject().destroyed()) continue;
            const bool herd =
                dynamic_cast<AnimalController*>(b) || dynamic_cast<BuffaloController*>(b);
            if (rivals ? dynamic_cast<RivalController*>(b) != nullptr : herd) ++n;
        }
        return n;
    }
    // Everything of a frame but the world's step; returns whether this frame counts as dense.
    bool Prepare() {
        pilot->BeforeFrame(*world, frame++);
        if (!GameManager::IsStart) {
            runStart = -1;
            return false;
        }
        if (runStart < 0) runStart = Time::time;
        if (dense) {
            // Past 1000 m: the spawner's interval is at its floor of one second.
            UIManager::DistanceFloat = std::max(UIManager::DistanceFloat, 1000.0f);
            if (auto* spawner = world->FindObjectOfType<AnimalGenerator>()) {
                if (Count(true) < 5) spawner->RivalGenerate();
                // Topped up two a frame at most, so that they come spread out.
                for (int n = Count(false), k = 0; n < herd && k < 2; ++n, ++k) spawner->AnimalGen();
            }
        }
        return Time::time - runStart > 8;  // the herd has filled in
    }
    double TimedStep() {
        auto t0 = Clock::now();
        world->Step(kFrame);
        return std::chrono::duration<double, std::milli>(Clock::now() - t0).count();
    }

    bool dense;
    int herd;  // animals to keep about, 0: as the spawner places them
    float runStart = -1;
};

void Percentiles(benchmark::State& state, std::vector<double> ms) {
    if (ms.empty()) return;
    std::sort(ms.begin(), ms.end());
    state.counters["median_ms"] = ms[ms.size() / 2];
    state.counters["p99_ms"] = ms[std::min(ms.size() - 1, ms.size() * 99 / 100)];
    state.counters["max_ms"] = ms.back();
}

void DenseHerdFrame(benchmark::State& state) {
    Session s(true);
    std::vector<double> ms;
    double animals = 0, rivals = 0;
    for (auto _ : state) {
        while (!s.Prepare()) s.world->Step(kFrame);  // menus, restarts, a run's first seconds
        double t = s.TimedStep();
        state.SetIterationTime(t / 1000);
        ms.push_back(t);
        animals += s.Count(false);
        rivals += s.Count(true);
    }
    Percentiles(state, ms);
    state.counters["animals"] = animals / double(ms.size());
    state.counters["rivals"] = rivals / double(ms.size());
}
BENCHMARK(DenseHerdFrame)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(3000);

void HerdSizeFrame(benchmark::State& state) {
    Session s(true, int(state.range(0)));
    std::vector<double> ms;
    double animals = 0;
    for (auto _ : state) {
        while (!s.Prepare()) s.world->Step(kFrame);
        double t = s.TimedStep();
        state.SetIterationTime(t / 1000);
        ms.push_back(t);
        animals += s.Count(false);
    }
    Percentiles(state, ms);
    state.counters["animals"] = animals / double(ms.size());
}
BENCHMARK(HerdSizeFrame)
    ->Arg(20)
    ->Arg(35)
    ->Arg(70)
    ->Arg(130)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond)
    ->Iterations(600);

void SceneRestart(benchmark::State& state) {
    Session s(false);
    for (int i = 0; i < 120; ++i) {  // the scene settled, as when a run has ended
        s.pilot->BeforeFrame(*s.world, s.frame++);
        s.world->Step(kFrame);
    }
    std::vector<double> ms;
    for (auto _ : state) {
        auto t0 = Clock::now();
        s.world->LoadScene(0);
        s.world->Step(kFrame);  // the old scene goes, the new one is built and wakes
        s.world->Step(kFrame);  // its starts: the store is read, the menus filled
        double t = std::chrono::duration<double, std::milli>(Clock::now() - t0).count();
        state.SetIterationTime(t / 1000);
        ms.push_back(t);
    }
    Percentiles(state, ms);
}
BENCHMARK(SceneRestart)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(100);

void DrawnFrame(benchmark::State& state) {
    WindowOptions o;
    o.offscreen = true;
    o.width = 720;
    o.height = 1280;
    auto window = Window::Open(o);
    if (!window) {
        state.SkipWithError("no offscreen GL surface");
        return;
    }
    Screen::width = 720;
    Screen::height = 1280;
    Session s(true);
    std::vector<double> ms, step, submit, present, cpu;
    auto since = [](Clock::time_point t) {
        return std::chrono::duration<double, std::milli>(Clock::now() - t).count();
    };
    auto cpuNow = [] {
        timespec ts{};
        clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &ts);
        return double(ts.tv_sec) * 1e3 + double(ts.tv_nsec) / 1e6;
    };
    for (auto _ : state) {
        bool counts = s.Prepare();
        const double c0 = cpuNow();
        auto t0 = Clock::now();
        s.world->Step(kFrame);
        const double stepped = since(t0);
        window->Draw(*s.world);
        const double drawn = since(t0);
        window->Present();
        double t = since(t0);
        state.SetIterationTime(t / 1000);
        if (counts) {
            ms.push_back(t);
            step.push_back(stepped);
            submit.push_back(drawn - stepped);
            present.push_back(t - drawn);
            cpu.push_back(cpuNow() - c0);
        }
    }
    Percentiles(state, ms);
    auto median = [](std::vector<double> v) {
        if (v.empty()) return 0.0;
        std::nth_element(v.begin(), v.begin() + v.size() / 2, v.end());
        return v[v.size() / 2];
    };
    state.counters["step_ms"] = median(step);
    state.counters["submit_ms"] = median(submit);
    state.counters["present_ms"] = median(present);
    state.counters["cpu_ms"] = median(cpu);
    state.counters["frames"] = double(ms.size());
    if (!ms.empty()) state.counters["fps_at_median"] = 1000 / state.counters["median_ms"];
    state.counters["draw_calls"] = window->lastStats().drawCalls;
    Screen::width = 1080;
    Screen::height = 1920;
}
BENCHMARK(DrawnFrame)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(2000);

}  // namespace

BENCHMARK_MAIN();
