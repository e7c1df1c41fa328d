#include "scene/art/AssetJobs.h"

#include <algorithm>
#include <memory>

#ifdef __linux__
#include <sys/resource.h>
#endif

#include "scene/art/Painter.h"

namespace vt::art {

namespace {

[[maybe_unused]] constexpr int kWorkerNice = 10;
std::once_flag started;
std::atomic<bool> stopping{false};
std::atomic<int> workerCount{0};

// One lock and one signal for every claim: they change hands a few hundred times a run.
std::mutex claimMutex;
std::condition_variable claimChanged;

// Made after the slots the jobs fill (the job lists make those), so it goes first at exit and
// waits there for any work still running, after telling the long jobs to stop.
struct BatchHolder {
    std::unique_ptr<AssetJobs> batch;
    ~BatchHolder() {
        stopping = true;
        batch.reset();
    }
};

std::unique_ptr<AssetJobs>& Batch() {
    static BatchHolder holder;
    return holder.batch;
}

}  // namespace

bool AssetClaim::TryTake() {
    int free = kFree;
    return state_.compare_exchange_strong(free, kHeld, std::memory_order_acquire);
}

bool AssetClaim::Take() {
    if (TryTake()) return true;
    std::unique_lock lock(claimMutex);
    for (;;) {
        if (TryTake()) return true;
        if (finished()) return false;
        claimChanged.wait(lock);
    }
}

void AssetClaim::Give(bool finished) {
    {
        std::lock_guard lock(claimMutex);
        state_.store(finished ? kFinished : kFree, std::memory_order_release);
    }
    claimChanged.notify_all();
}

AssetJobs::AssetJobs(std::vector<AssetJob> jobs, int workers) : jobs_(std::move(jobs)) {
    for (int i = 0; i < workers; ++i)
        workers_.emplace_back([this] {
#ifdef __linux__
            // Behind the thread that opens the window and draws: the workers take what time
            // it leaves (on Linux the nice value is a thread's own).
            setpriority(PRIO_PROCESS, 0, kWorkerNice);
#endif
            Work();
        });
}

AssetJobs::~AssetJobs() {
    next_ = jobs_.size();
    for (std::thread& t : workers_)
        if (t.joinable()) t.join();
}

void AssetJobs::Work() {
    for (size_t i = next_++; i < jobs_.size(); i = next_++) {
        jobs_[i]();
        std::lock_guard lock(mutex_);
        if (++done_ == jobs_.size()) allDone_.notify_all();
    }
    Painter::ReleaseSpare();
}

void AssetJobs::Finish() {
    if (finished_) return;
    Work();
    std::unique_lock lock(mutex_);
    allDone_.wait(lock, [this] { return done_ == jobs_.size(); });
    for (std::thread& t : workers_)
        if (t.joinable()) t.join();
    finished_ = true;
}

void StartAssets() {
    std::call_once(started, [] {
        // The music and the ambience take longest: they go first, the pictures fill in.
        std::vector<AssetJob> jobs = ClipJobs();
        for (AssetJob& j : SpriteJobs()) jobs.push_back(std::move(j));
        // Three workers, and the thread that asks for a clip makes the ones not begun: the
        // longest clip alone is about a sixth of the work, so more would mostly wait for it.
        const int workers = std::clamp(int(std::thread::hardware_concurrency()) - 1, 0, 3);
        workerCount = workers;
        Batch() = std::make_unique<AssetJobs>(std::move(jobs), workers);
    });
}

int AssetWorkers() {
    StartAssets();
    return workerCount;
}

bool AssetsStopping() { return stopping; }

}  // namespace vt::art
