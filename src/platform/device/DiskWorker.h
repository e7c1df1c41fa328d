#pragma once
// A thread of a store's own for disk work no frame should wait for: a checkpoint's syncs.
// Jobs run one at a time, in the order given. Engine-internal.
#include <condition_variable>
#include <deque>
#include <functional>
#include <mutex>
#include <thread>
#include <vector>

#include "platform/core/Log.h"

namespace vt {

class DiskWorker {
public:
    DiskWorker() = default;
    ~DiskWorker();  // runs what was given, then joins
    DiskWorker(const DiskWorker&) = delete;
    DiskWorker& operator=(const DiskWorker&) = delete;

    // Queues the job and returns at once; the thread starts with the first job. Where no thread
    // can be started (the browser build), the job runs here and now.
    void Post(std::function<void()> job);
    // True while a job given earlier has not finished.
    bool Busy();
    // Returns once every job given so far has run.
    void Wait();
    // Writes to the log what the jobs said so far (call it on the game's thread).
    void WriteLog();

private:
    void Run();

    std::mutex mutex_;
    std::condition_variable changed_;
    std::deque<std::function<void()>> jobs_;
    std::vector<LogEntry> said_;
    bool running_ = false;  // a job is out of the queue and running
    bool stop_ = false;
    std::thread thread_;
};

}  // namespace vt
