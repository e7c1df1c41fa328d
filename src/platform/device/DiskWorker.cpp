#include "platform/device/DiskWorker.h"

#include <system_error>

namespace vt {

DiskWorker::~DiskWorker() {
    {
        std::lock_guard lock(mutex_);
        stop_ = true;
    }
    changed_.notify_all();
    if (thread_.joinable()) thread_.join();
}

void DiskWorker::Post(std::function<void()> job) {
#ifdef __EMSCRIPTEN__
    job();  // one thread: the page saves the folder right after, so it must be done by then
#else
    {
        std::lock_guard lock(mutex_);
        jobs_.push_back(std::move(job));
    }
    if (!thread_.joinable()) {
        try {
            thread_ = std::thread([this] { Run(); });
        } catch (const std::system_error&) {
            // No thread to be had: the work is done here, as it was before there was one.
            std::unique_lock lock(mutex_);
            while (!jobs_.empty()) {
                auto next = std::move(jobs_.front());
                jobs_.pop_front();
                lock.unlock();
                next();
                lock.lock();
            }
            return;
        }
    }
    changed_.notify_all();
#endif
}

bool DiskWorker::Busy() {
    std::lock_guard lock(mutex_);
    return running_ || !jobs_.empty();
}

void DiskWorker::Wait() {
    std::unique_lock lock(mutex_);
    changed_.wait(lock, [this] { return !running_ && jobs_.empty(); });
}

void DiskWorker::WriteLog() {
    std::vector<LogEntry> said;
    {
        std::lock_guard lock(mutex_);
        said.swap(said_);
    }
    for (const LogEntry& e : said) Log::Write(e.level, e.text);
}

void DiskWorker::Run() {
    std::unique_lock lock(mutex_);
    for (;;) {
        changed_.wait(lock, [this] { return stop_ || !jobs_.empty(); });
        if (jobs_.empty()) return;  // stopping, and nothing left to do
        auto job = std::move(jobs_.front());
        jobs_.pop_front();
        running_ = true;
        lock.unlock();
        std::vector<LogEntry> said;
        {
            LogDiversion diversion(said);
            job();
        }
        lock.lock();
        said_.insert(said_.end(), said.begin(), said.end());
        running_ = false;
        changed_.notify_all();
    }
}

}  // namespace vt
