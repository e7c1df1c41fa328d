#pragma once
// The generated sprites and sounds are made on a few worker threads from the start of the
// process, each by whoever claims it first: a request for one that is not made yet makes it
// on the asking thread, or waits for the worker that has it. Nothing waits for the rest.
#include <atomic>
#include <condition_variable>
#include <functional>
#include <mutex>
#include <thread>
#include <vector>

namespace vt::art {

// Starts making them on the workers and returns at once; call it early (before opening the
// window) and they are ready, or nearly, when the scene asks. Later calls do nothing.
void StartAssets();
// How many worker threads make them (none where there are no threads to spare).
int AssetWorkers();
// True once the process is ending: long jobs stop where they are.
bool AssetsStopping();

// Who makes one asset: the first thread to take it; the others wait for it or pass it by.
class AssetClaim {
public:
    // True when the caller now holds it: nobody held it and it was not finished.
    bool TryTake();
    // Waits while another thread holds it; true when the caller now holds it, false when it
    // is finished.
    bool Take();
    // The holder lets go, finished or to be carried on by whoever takes it next.
    void Give(bool finished);
    bool finished() const { return state_.load(std::memory_order_acquire) == kFinished; }

private:
    enum { kFree, kHeld, kFinished };
    std::atomic<int> state_{kFree};
};

using AssetJob = std::function<void()>;

// One job per asset, each filling its own slot; any thread may run any of them, once.
std::vector<AssetJob> SpriteJobs();
std::vector<AssetJob> ClipJobs();

// Jobs shared out, in the order given, to worker threads and to whoever waits for them.
class AssetJobs {
public:
    AssetJobs(std::vector<AssetJob> jobs, int workers);
    // Jobs not yet taken are dropped (this is the end of the process), the workers joined.
    ~AssetJobs();
    AssetJobs(const AssetJobs&) = delete;
    AssetJobs& operator=(const AssetJobs&) = delete;

    // Runs jobs until none is left to take, waits for the ones others took, then joins the
    // workers. Any number of threads may call it.
    void Finish();

private:
    void Work();

    std::vector<AssetJob> jobs_;
    std::atomic<size_t> next_{0};
    size_t done_ = 0;                    // under mutex_
    std::atomic<bool> finished_{false};  // every job done and every worker joined
    std::mutex mutex_;
    std::condition_variable allDone_;
    std::vector<std::thread> workers_;
};

}  // namespace vt::art
