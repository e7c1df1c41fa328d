// One preference write as the game does it (a coin gain writes "coin" at once), on a real
// file: the data folder is made under $TMPDIR (or /tmp), so point TMPDIR at the disk to measure.
#include <benchmark/benchmark.h>
#include <stdlib.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "platform/core/Log.h"
#include "platform/device/SqlitePreferenceStore.h"

namespace {
namespace fs = std::filesystem;

class BenchFolder {
public:
    BenchFolder() {
        std::string pattern = (fs::temp_directory_path() / "vantoola-bench-XXXXXX").string();
        path_ = mkdtemp(pattern.data());
    }
    ~BenchFolder() {
        std::error_code ec;
        fs::remove_all(path_, ec);
    }
    std::unique_ptr<vt::SqlitePreferenceStore> Open() const {
        std::string error;
        auto store = vt::SqlitePreferenceStore::Open(path_ / "prefs.db", &error);
        if (!store) vt::Log::Error(error);
        return store;
    }

private:
    fs::path path_;
};

std::string Balance(int64_t i) {
    return std::string(180, '9') + std::to_string(1000000000000000000 + i);
}

// A store with as many keys as the game's, folded into the main file.
std::unique_ptr<vt::SqlitePreferenceStore> OpenFullStore(const BenchFolder& folder) {
    auto store = folder.Open();
    for (int k = 0; k < 87; ++k) store->SetString("key" + std::to_string(k), "1");
    store->Checkpoint();
    return store;
}

// The value at quantile q of sorted timings.
double At(const std::vector<double>& sorted, double q) {
    return sorted[size_t(q * double(sorted.size() - 1))];
}

void BM_PreferenceSetInt(benchmark::State& state) {
    BenchFolder folder;
    auto store = folder.Open();
    int32_t i = 0;
    for (auto _ : state) store->SetInt("gameRunCounter", ++i);
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_PreferenceSetInt);

void BM_PreferenceSetBigBalance(benchmark::State& state) {
    BenchFolder folder;
    auto store = folder.Open();
    int64_t i = 0;
    for (auto _ : state) store->SetString("coin", Balance(++i));
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_PreferenceSetBigBalance);

// A purchase: the balance and a kind's four keys, in one batch (one commit) or, as a
// reference, as five commits of their own.
void BM_PreferencePurchase(benchmark::State& state) {
    BenchFolder folder;
    auto store = folder.Open();
    const bool batched = state.range(0) == 1;
    int64_t i = 0;
    for (auto _ : state) {
        if (batched) store->BeginBatch();
        store->SetString("coin", Balance(++i));
        store->SetInt("zebraBought", 1);
        store->SetString("zebraValue", std::to_string(i));
        store->SetString("zebraUpgradeCost", std::to_string(2 * i));
        store->SetString("zebraLVL", std::to_string(i));
        if (batched) store->EndBatch();
    }
}
BENCHMARK(BM_PreferencePurchase)->ArgName("batched")->Arg(0)->Arg(1)->Unit(benchmark::kMicrosecond);

// Every write timed on its own: the median and the worst are what a frame feels.
// Argument: a checkpoint (as at a scene load) after that many writes, untimed; 0 = never.
void BM_PreferenceWriteLatency(benchmark::State& state) {
    constexpr int kWrites = 20000;
    const int checkpointEvery = int(state.range(0));
    std::vector<double> us;
    us.reserve(kWrites);
    for (auto _ : state) {
        BenchFolder folder;
        auto store = OpenFullStore(folder);
        us.clear();
        for (int i = 1; i <= kWrites; ++i) {
            const auto t0 = std::chrono::steady_clock::now();
            store->SetString("coin", Balance(i));
            const auto t1 = std::chrono::steady_clock::now();
            us.push_back(std::chrono::duration<double, std::micro>(t1 - t0).count());
            if (checkpointEvery > 0 && i % checkpointEvery == 0) store->Checkpoint();
        }
    }
    std::vector<double> sorted = us;
    std::sort(sorted.begin(), sorted.end());
    state.counters["writes"] = double(sorted.size());
    state.counters["median_us"] = At(sorted, 0.5);
    state.counters["p99_us"] = At(sorted, 0.99);
    state.counters["p999_us"] = At(sorted, 0.999);
    state.counters["max_us"] = sorted.back();
    state.counters["over_1ms"] =
        double(std::count_if(us.begin(), us.end(), [](double v) { return v > 1000; }));
    state.counters["over_5ms"] =
        double(std::count_if(us.begin(), us.end(), [](double v) { return v > 5000; }));
}
BENCHMARK(BM_PreferenceWriteLatency)
    ->Arg(0)
    ->Arg(1000)
    ->Iterations(1)
    ->Unit(benchmark::kMillisecond);

// How long after a set its change is on disk: the store's thread syncs each commit, and the
// set itself returns before that. Each write waits for the sync here, as a frame never does.
void BM_PreferenceDurableLatency(benchmark::State& state) {
    constexpr int kWrites = 2000;
    std::vector<double> set, durable;
    for (auto _ : state) {
        BenchFolder folder;
        auto store = OpenFullStore(folder);
        for (int i = 1; i <= kWrites; ++i) {
            const auto t0 = std::chrono::steady_clock::now();
            store->SetString("coin", Balance(i));
            const auto t1 = std::chrono::steady_clock::now();
            store->WaitForCheckpoint();
            const auto t2 = std::chrono::steady_clock::now();
            set.push_back(std::chrono::duration<double, std::micro>(t1 - t0).count());
            durable.push_back(std::chrono::duration<double, std::micro>(t2 - t0).count());
        }
    }
    for (auto* v : {&set, &durable}) std::sort(v->begin(), v->end());
    state.counters["set_median_us"] = At(set, 0.5);
    state.counters["set_max_us"] = set.back();
    state.counters["durable_min_us"] = durable.front();
    state.counters["durable_median_us"] = At(durable, 0.5);
    state.counters["durable_p99_us"] = At(durable, 0.99);
    state.counters["durable_max_us"] = durable.back();
}
BENCHMARK(BM_PreferenceDurableLatency)->Iterations(1)->Unit(benchmark::kMillisecond);

// What a scene load, a pause or a quit pays to fold the writes of a run into the main file.
void BM_PreferenceCheckpoint(benchmark::State& state) {
    BenchFolder folder;
    auto store = folder.Open();
    int64_t i = 0;
    for (auto _ : state) {
        state.PauseTiming();
        for (int k = 0; k < state.range(0); ++k) store->SetString("coin", Balance(++i));
        state.ResumeTiming();
        store->Checkpoint();
    }
}
BENCHMARK(BM_PreferenceCheckpoint)->Arg(100)->Arg(2000)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
