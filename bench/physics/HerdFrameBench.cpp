// The herd's share of a frame on a 400-unit stretch of track: 60 animals (capsule, body,
// agent) zig-zagging across the ground at the 0.005 s step (four physics steps, then the
// navigation step of a 1/60 s frame), optionally 60 more loose bodies; and the worst frame
// while the tiles of a ground block that has just been switched on are built; and the cost
// of the herd's edge search (60 rays down).
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <memory>

#include "platform/core/Log.h"
#include "platform/core/Time.h"
#include "platform/core/World.h"
#include "platform/navigation/NavMeshAgent.h"
#include "platform/navigation/NavigationWorld.h"
#include "platform/navigation/NavigationWorldImpl.h"
#include "platform/physics/Collider.h"
#include "platform/physics/Physics.h"
#include "platform/physics/PhysicsWorld.h"
#include "platform/physics/Rigidbody.h"

namespace {

using namespace vt;

constexpr float kStep = 0.005f;
constexpr float kFrame = 1.0f / 60;

struct Track {
    std::unique_ptr<World> world;
    PhysicsWorld* physics = nullptr;
    NavigationWorld* nav = nullptr;
    std::vector<NavMeshAgent*> agents;
    GameObject* focus = nullptr;
    GameObject* nextBlock = nullptr;
    int frame = 0;

    GameObject& Box(const char* name, Vector3 pos, Vector3 size, const char* tag) {
        GameObject& g = world->CreateObject(name);
        g.tag = tag;
        g.transform().SetPosition(pos);
        g.AddComponent<BoxCollider>().size = size;
        return g;
    }

    Track(int herd, int looseBodies) {
        Log::SetEcho(false);
        Time::Reset();
        world = std::make_unique<World>();
        physics = &world->AddSubsystem<PhysicsWorld>();
        nav = &world->AddSubsystem<NavigationWorld>();
        world->Build([&] {
            // Four 100-unit ground pieces with obstacles and side walls, as a block has.
            for (int i = 0; i < 4; ++i) {
                float z = 50 + i * 100.0f;
                Box("Ground", {0, -0.5f, z}, {60, 1, 100}, "ground");
                for (int k = 0; k < 4; ++k)
                    Box("Obstacle", {-20.0f + k * 13.3f, 1, z - 30 + k * 17}, {2, 2, 2},
                        "obstacle");
                Box("Wall", {-31, 1, z}, {2, 2, 100}, "wall");
                Box("Wall", {31, 1, z}, {2, 2, 100}, "wall");
            }
            // The next block, switched off until the rider gets near.
            nextBlock = &Box("Ground", {0, -0.5f, 500}, {60, 1, 200}, "ground");
            nextBlock->SetActive(false);
            focus = &world->CreateObject("Rider");
            focus->transform().SetPosition({0, 0, 200});
            for (int i = 0; i < herd; ++i) {
                GameObject& a = world->CreateObject("Animal");
                a.tag = "animal";
                a.transform().SetPosition({-24.0f + (i % 10) * 5.3f, 0, 20 + (i / 10) * 60.0f});
                auto& cap = a.AddComponent<CapsuleCollider>();
                cap.radius = 0.5f;
                cap.height = 2;
                cap.center = {0, 1, 0};
                a.AddComponent<Rigidbody>().SetConstraints(kFreezeRotation);
                auto& agent = a.AddComponent<NavMeshAgent>();
                agent.speed = 4 + (i * 37 % 10);
                agent.stoppingDistance = 1;
                agent.radius = 0.5f;
                agents.push_back(&agent);
            }
            for (int i = 0; i < looseBodies; ++i) {
                GameObject& b =
                    Box("CoinBox", {-25.0f + (i % 12) * 4.5f, 0.5f, 10 + (i / 12) * 80.0f},
                        {1, 1, 1}, "coinBox");
                b.AddComponent<Rigidbody>();
            }
        });
        nav->SetFocus(&focus->transform());
        // The whole stretch and the next block lie inside the built window.
        nav->impl().behind = nav->impl().dropBehind = 210;
        nav->impl().ahead = nav->impl().dropAhead = 400;
        nav->BuildAllNow();
        Time::fixedDeltaTime = kStep;
        for (int i = 0; i < 300; ++i) Frame();  // settle, paths planned
    }

    void Frame() {
        // Every animal picks a new side of the track every 5 s, staggered.
        if (!agents.empty() && frame % 5 == 0) {
            NavMeshAgent* a = agents[(frame / 5) % agents.size()];
            Vector3 p = a->transform().position();
            a->SetDestination({(frame / 300) % 2 ? 25.0f : -25.0f, 0, p.z});
        }
        ++frame;
        for (int s = 0; s < 4; ++s) physics->FixedStep(kStep);
        nav->LateFrame(kFrame);
    }
};

void BM_HerdFrame(benchmark::State& state) {
    Track track(60, int(state.range(0)));
    for (auto _ : state) track.Frame();
    state.counters["bodies"] = double(60 + state.range(0));
}
BENCHMARK(BM_HerdFrame)->Arg(0)->Arg(60)->Unit(benchmark::kMicrosecond);

// Physics alone, for the split.
void BM_HerdPhysicsOnly(benchmark::State& state) {
    Track track(60, 0);
    for (auto _ : state)
        for (int s = 0; s < 4; ++s) track.physics->FixedStep(kStep);
}
BENCHMARK(BM_HerdPhysicsOnly)->Unit(benchmark::kMicrosecond);

// The block ahead is switched on: its tiles come one per frame. Each iteration is one
// block's worth of such frames; the counters give the spread of their times.
void BM_FramesWhileBlockTilesBuild(benchmark::State& state) {
    Track track(60, 0);
    std::vector<double> frames;
    int tiles = 0;
    for (auto _ : state) {
        track.nextBlock->SetActive(true);
        for (int i = 0; i < 400; ++i) {
            auto t0 = std::chrono::steady_clock::now();
            track.Frame();
            double ms =
                std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - t0)
                    .count();
            int built = track.nav->impl().builtThisFrame;
            if (built == 0) break;
            tiles += built;
            frames.push_back(ms);
        }
        state.PauseTiming();
        track.nextBlock->SetActive(false);
        track.Frame();  // its tiles go
        state.ResumeTiming();
    }
    if (frames.empty()) {
        state.SkipWithError("no tiles were built");
        return;
    }
    std::sort(frames.begin(), frames.end());
    auto at = [&](double q) { return frames[size_t(q * double(frames.size() - 1))]; };
    state.counters["p50_ms"] = at(0.5);
    state.counters["p99_ms"] = at(0.99);
    state.counters["max_ms"] = frames.back();
    state.counters["tiles_per_block"] = double(tiles) / double(state.iterations());
}
BENCHMARK(BM_FramesWhileBlockTilesBuild)->Iterations(30)->Unit(benchmark::kMillisecond);

// The herd's edge search: 60 endless rays straight down, a unit apart across the track,
// among the moving herd. One iteration is one such search.
void BM_EdgeSearchRays(benchmark::State& state) {
    Track track(60, 0);
    RaycastHit hit;
    int hits = 0, searches = 0;
    for (auto _ : state) {
        float z = 20 + float(searches++ % 300);
        for (int i = -30; i < 30; ++i) hits += Physics::Raycast({float(i), 10, z}, {0, -1, 0}, hit);
    }
    state.counters["hits_per_search"] = double(hits) / double(searches);
}
BENCHMARK(BM_EdgeSearchRays)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
