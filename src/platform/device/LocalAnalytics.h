#pragma once
// Analytics events kept on this machine: buffered in memory, appended to an outbox file in the
// data folder on Flush, and whenever a batch fills (then on a thread of its own, so that no
// frame waits for the disk). The `vantoola analytics` command prints it.
#include <chrono>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "platform/device/AnalyticsReporter.h"

namespace vt {

class DiskWorker;
class SqliteDatabase;

class LocalAnalytics : public AnalyticsReporter {
public:
    using Clock = std::function<std::chrono::system_clock::time_point()>;
    static constexpr size_t kBatch = 32;           // a full buffer is flushed at once
    static constexpr size_t kMaxBuffered = 10000;  // while the outbox cannot be written

    explicit LocalAnalytics(std::filesystem::path dataFolder,
                            Clock clock = &std::chrono::system_clock::now);
    // Flushes what is left, so that events of a run that ends without a quit survive; what the
    // outbox cannot take waits in PendingAnalyticsFile for the next launch.
    ~LocalAnalytics() override;

    using AnalyticsReporter::Report;
    void Report(const std::string& name, const std::map<std::string, int32_t>& params) override;
    // One durable transaction for the whole buffer; on failure the events stay buffered.
    void Flush() override;
    const std::vector<AnalyticsEvent>& Reported() const override { return reported_; }
    // Events not in the outbox yet (once a batch being written has landed or come back).
    size_t Buffered();

    // Every event in the outbox, oldest first, then those still waiting to go in. False with
    // *error when it cannot be read; a missing outbox is an empty one.
    [[nodiscard]] static bool ReadOutbox(const std::filesystem::path& dataFolder,
                                         std::vector<AnalyticsEvent>* events, std::string* error);

private:
    // Opens the outbox at the first write; events an earlier session left waiting go to the
    // front of `events`.
    bool OpenOutbox(std::vector<AnalyticsEvent>& events);
    // Writes `events` (then empty), waiting up to a second for another program's lock, or
    // (for a full batch) not at all; on failure they stay.
    void Write(std::vector<AnalyticsEvent>& events, bool wait);
    // Hands a full buffer to the worker, unless it is still busy or writes are failing.
    void WriteBatchInBackground();
    // Waits for the worker; what it could not write goes back to the front of the buffer.
    void TakeBackBatch();
    void KeepForNextLaunch();

    std::filesystem::path folder_;
    Clock clock_;
    std::vector<AnalyticsEvent> reported_;
    std::vector<AnalyticsEvent> buffer_;
    std::unique_ptr<SqliteDatabase> db_;
    bool failing_ = false;       // one warning per run of failures
    bool pendingTaken_ = false;  // the waiting events are in buffer_, the file still on disk
    // The batch the worker is writing. While it works, it alone touches batch_, db_, failing_
    // and pendingTaken_; this thread looks at them again after TakeBackBatch.
    std::vector<AnalyticsEvent> batch_;
    std::unique_ptr<DiskWorker> worker_;
};

// The outbox file in the data folder, apart from the preferences.
std::filesystem::path AnalyticsFile(const std::filesystem::path& dataFolder);
// Events a session could not put in the outbox, one JSON line each, taken in by the next.
std::filesystem::path PendingAnalyticsFile(const std::filesystem::path& dataFolder);

// One outbox line: {"name": ..., "params": {...}, "time": ...}.
std::string AnalyticsEventJson(const AnalyticsEvent& event);

}  // namespace vt
