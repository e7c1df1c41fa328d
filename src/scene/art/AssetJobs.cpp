#include "scene/art/AssetJobs.h"

#include <algorithm>
#include <memory>

#include "scene/art/Painter.h"

namespace vt::art {

namespace {

std::once_flag started;

// Made after the slots the jobs fill (the job lists make those), so it goes first at exit and
// waits there for any work still running.
std::unique_ptr<AssetJobs>& Batch() {
    static std::unique_ptr<AssetJobs> batch;
    return batch;
}

}  // namespace

AssetJobs::AssetJobs(std::vector<AssetJob> jobs, int workers) : jobs_(std::move(jobs)) {
    for (int i = 0; i < workers; ++i) workers_.emplace_back([this] { Work(); });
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
        // Three workers and the thread that waits: the longest clip alone is about a sixth of
        // the work, so more would mostly wait for it.
        const int workers = std::clamp(int(std::thread::hardware_concurrency()) - 1, 0, 3);
        Batch() = std::make_unique<AssetJobs>(std::move(jobs), workers);
    });
}

void MakeAllAssets() {
    StartAssets();
    Batch()->Finish();
}

}  // namespace vt::art
