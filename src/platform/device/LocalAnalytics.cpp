/*
 * Queues reported events in memory and moves them in batches to a SQLite outbox, with a text file
 * of JSON lines as the fallback when the outbox cannot be written. Report fills buffer_; a full
 * batch goes to the worker as batch_, while Flush writes what remains on the caller's thread. Both
 * end in Write, which opens the database on first use and takes in the fallback file of an earlier
 * session. The worker shares db_, failing_ and pendingTaken_ without a lock, so TakeBackBatch must
 * wait for it before this thread uses them.
 */
#include "platform/device/LocalAnalytics.h"

#include <unistd.h>

#include <nlohmann/json.hpp>

#include "platform/core/FileRead.h"
#include "platform/core/FileWrite.h"
#include "platform/core/JsonDepth.h"
#include "platform/core/Log.h"
#include "platform/device/DataFolder.h"
#include "platform/device/DiskWorker.h"
#include "platform/device/LocalTime.h"
#include "platform/device/SqliteDatabase.h"

namespace vt {
namespace fs = std::filesystem;

namespace {
// Far above what the buffer ever leaves waiting (a line is well under 1 KB).
constexpr size_t kMaxPendingBytes = size_t(64) << 20;

// Made on each use: the last flush may run late in the process's exit.
SqliteDatabase::Schema OutboxSchema() {
    // Inserts leave out id, so SQLite numbers the rows upwards and ReadOutbox can sort by it to
    // get the order of writing.
    return {
        .what = "analytics outbox",
        .applicationId = 0x56544146,  // "VTAF"
        .createSql =
            "CREATE TABLE IF NOT EXISTS events(id INTEGER PRIMARY KEY, name TEXT NOT NULL, "
            "params TEXT NOT NULL, time TEXT NOT NULL)",
        .tables = {{"events", {"id", "name", "params", "time"}}},
    };
}

// The replace handler turns invalid UTF-8 into U+FFFD; the default one would throw.
std::string ParamsJson(const std::map<std::string, int32_t>& params) {
    return nlohmann::json(params).dump(-1, ' ', false, nlohmann::json::error_handler_t::replace);
}

AnalyticsEvent EventFrom(std::string name, const std::string& paramsJson, std::string time) {
    AnalyticsEvent e{.name = std::move(name), .params = {}, .time = std::move(time)};
    // With exceptions off, bad JSON parses to a discarded value, which is not an object: the event
    // is kept, without parameters.
    const auto params = JsonDepthAtMost(paramsJson)
                            ? nlohmann::json::parse(paramsJson, nullptr, false)
                            : nlohmann::json();
    if (params.is_object()) {
        for (const auto& [k, v] : params.items()) {
            if (v.is_number_integer()) e.params[k] = v.get<int32_t>();
        }
    }
    return e;
}

// The waiting events; a missing file holds none. Never follows a link or opens a FIFO.
bool ReadPending(const fs::path& dataFolder, std::vector<AnalyticsEvent>* events,
                 std::string* error) {
    std::string text;
    switch (ReadRegularFile(PendingAnalyticsFile(dataFolder), kMaxPendingBytes, &text, error)) {
        case FileRead::Missing:
            return true;
        case FileRead::Refused:
            return false;
        case FileRead::Done:
            break;
    }
    // The last line needs no newline: for "a\nb" the second round finds none, ends at 3 and sets
    // at to 4, past the end.
    for (size_t at = 0; at < text.size();) {
        size_t end = text.find('\n', at);
        if (end == std::string::npos) end = text.size();
        const std::string_view one = std::string_view(text).substr(at, end - at);
        at = end + 1;
        // A line nested too deep is skipped like any other that is not an event.
        const auto line =
            JsonDepthAtMost(one) ? nlohmann::json::parse(one, nullptr, false) : nlohmann::json();
        if (!line.is_object() || !line.contains("name") || !line["name"].is_string()) continue;
        const std::string time = line.value("time", nlohmann::json()).is_string()
                                     ? line["time"].get<std::string>()
                                     : std::string();
        events->push_back(EventFrom(line["name"].get<std::string>(),
                                    line.value("params", nlohmann::json::object()).dump(), time));
    }
    return true;
}
}  // namespace

fs::path AnalyticsFile(const fs::path& dataFolder) { return dataFolder / "analytics.db"; }
fs::path PendingAnalyticsFile(const fs::path& dataFolder) {
    return dataFolder / "analytics.pending";
}

// The ordered type keeps the keys in this order. Newlines inside strings come out escaped, so an
// event is one line and ReadPending can split on '\n'.
std::string AnalyticsEventJson(const AnalyticsEvent& e) {
    nlohmann::ordered_json j;
    j["name"] = e.name;
    j["params"] = e.params;
    j["time"] = e.time;
    return j.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace);
}

LocalAnalytics::LocalAnalytics(fs::path dataFolder, Clock clock)
    : folder_(std::move(dataFolder)), clock_(std::move(clock)) {}

// What Flush could not write is still in buffer_ and goes to the fallback file.
LocalAnalytics::~LocalAnalytics() {
    Flush();  // waits for the worker first
    if (!buffer_.empty()) KeepForNextLaunch();
}

// Rewrites the whole file. When pendingTaken_ is set, the file's events already stand at the front
// of buffer_, and reading them again would double them.
void LocalAnalytics::KeepForNextLaunch() {
    std::vector<AnalyticsEvent> keep;
    std::string error;
    // Events an earlier session left waiting go first, unless they are in the buffer already.
    bool ok = pendingTaken_ || ReadPending(folder_, &keep, &error);
    keep.insert(keep.end(), buffer_.begin(), buffer_.end());
    std::string lines;
    for (const AnalyticsEvent& e : keep) lines += AnalyticsEventJson(e) + "\n";
    ok = ok && WriteFileAtomically(PendingAnalyticsFile(folder_), lines, &error, 0600);
    if (!ok) {
        Log::Warning(std::to_string(buffer_.size()) + " analytics events are lost: " + error);
        return;
    }
    buffer_.clear();
}

// reported_ keeps the events after they are written; buffer_ holds those still to be written.
void LocalAnalytics::Report(const std::string& name, const std::map<std::string, int32_t>& params) {
    AnalyticsEvent event{.name = name, .params = params, .time = FormatLocalTime(clock_())};
    reported_.push_back(event);
    buffer_.push_back(std::move(event));
    // Inside a frame: never waits for the disk or a lock, and after a failure leaves the retry
    // to Flush.
    if (buffer_.size() >= kBatch) WriteBatchInBackground();
    // Over the limit the oldest events go first: with three too many, the first three are erased.
    if (buffer_.size() > kMaxBuffered) {
        buffer_.erase(buffer_.begin(), buffer_.begin() + (buffer_.size() - kMaxBuffered));
    }
}

// May block until the running batch ends, since a failed batch counts as buffered again.
size_t LocalAnalytics::Buffered() {
    TakeBackBatch();
    return buffer_.size();
}

void LocalAnalytics::WriteBatchInBackground() {
    if (!worker_) worker_ = std::make_unique<DiskWorker>();
    if (worker_->Busy()) return;  // the batch before is still going in; this one waits its turn
    // The worker is idle here, so this does not block. It brings back a failed batch and makes
    // failing_ current for the test below.
    TakeBackBatch();
    if (failing_) return;
    // The job uses batch_ by reference, so nothing here may touch it until the worker has
    // finished. Clearing buffer_ makes it surely empty after the move.
    batch_ = std::move(buffer_);
    buffer_.clear();
    worker_->Post([this] { Write(batch_, false); });
}

// Write empties batch_ on success, so only a failed batch comes back. It goes in front to keep the
// order: 50 failed events and 3 newer ones give 53, oldest first.
void LocalAnalytics::TakeBackBatch() {
    if (!worker_) return;
    worker_->Wait();
    worker_->WriteLog();
    buffer_.insert(buffer_.begin(), std::make_move_iterator(batch_.begin()),
                   std::make_move_iterator(batch_.end()));
    batch_.clear();
}

// Puts the waiting events into the caller's list on the call that opens the database; later calls
// return at once. failing_ limits the warning to one per run of failures.
bool LocalAnalytics::OpenOutbox(std::vector<AnalyticsEvent>& events) {
    if (db_) return true;
    std::string error;
    if (PrepareDataFolder(folder_, &error)) {
        db_ = SqliteDatabase::Open(AnalyticsFile(folder_), OutboxSchema(),
                                   {.fullSync = true, .autoCheckpoint = true}, &error);
    }
    if (!db_ && !failing_) {
        Log::Warning(error + "; analytics events wait in memory");
        failing_ = true;
    }
    if (db_ && !pendingTaken_) {
        // What an earlier session could not write goes in first, in its order.
        std::vector<AnalyticsEvent> waiting;
        if (!ReadPending(folder_, &waiting, &error)) {
            Log::Warning(error + "; the analytics events waiting there stay where they are");
        } else if (!waiting.empty()) {
            events.insert(events.begin(), waiting.begin(), waiting.end());
            // Stays set until the events are committed, so that the file is neither read twice nor
            // removed too early.
            pendingTaken_ = true;
        }
    }
    return db_ != nullptr;
}

void LocalAnalytics::Flush() {
    TakeBackBatch();
    Write(buffer_, true);
}

// Runs on the worker with batch_ or on the caller's thread with buffer_. On failure the list keeps
// its events for a later try.
void LocalAnalytics::Write(std::vector<AnalyticsEvent>& events, bool wait) {
    // Events left waiting by an earlier session go in even when this one reported none.
    std::error_code ec;
    // symlink_status looks at the link itself, so even a dangling one counts as present and is
    // left to ReadPending to judge.
    if (events.empty() &&
        (db_ || !fs::exists(fs::symlink_status(PendingAnalyticsFile(folder_), ec))))
        return;
    // Emptiness is tested after opening, because OpenOutbox may have added waiting events.
    if (!OpenOutbox(events) || events.empty()) return;
    // Flush can wait for another connection's lock; a background batch gives up at once and is
    // kept.
    db_->SetBusyTimeout(wait ? 1000 : 0);
    SqliteDatabase::Statement insert =
        db_->Prepare("INSERT INTO events(name, params, time) VALUES(?1, ?2, ?3)");
    // One transaction makes it all or nothing, so retrying the whole list after a failure cannot
    // store an event twice. IMMEDIATE takes the write lock here, not at the first insert.
    bool ok = insert && db_->Exec("BEGIN IMMEDIATE");
    for (size_t i = 0; ok && i < events.size(); ++i) {
        const AnalyticsEvent& e = events[i];
        ok = insert.Bind(1, e.name).Bind(2, ParamsJson(e.params)).Bind(3, e.time).Run();
    }
    ok = ok && db_->Exec("COMMIT");
    if (!ok) {
        // Read before the rollback, which would replace the message.
        const std::string error = db_->LastError();
        db_->Exec("ROLLBACK");
        if (!failing_) {
            Log::Warning("cannot write the analytics outbox " + db_->file().string() + ": " +
                         error + "; events wait in memory");
        }
        failing_ = true;
        return;
    }
    events.clear();
    failing_ = false;
    // The file goes after the commit: until then it is the only copy on disk of those events.
    if (pendingTaken_) {
        unlink(PendingAnalyticsFile(folder_).c_str());
        pendingTaken_ = false;
    }
}

// Lists the stored events first, then those in the fallback file. Events still in a running
// session's memory are not included. After a failure the list may hold part of the rows.
bool LocalAnalytics::ReadOutbox(const fs::path& dataFolder, std::vector<AnalyticsEvent>* events,
                                std::string* error) {
    events->clear();
    std::error_code ec;
    if (!fs::exists(AnalyticsFile(dataFolder), ec)) return ReadPending(dataFolder, events, error);
    auto db = SqliteDatabase::OpenReadOnly(AnalyticsFile(dataFolder), OutboxSchema(), error);
    if (!db) return false;
    SqliteDatabase::Statement all =
        db->Prepare("SELECT name, params, time FROM events ORDER BY id");
    if (!all) {
        *error = "cannot read the analytics outbox: " + db->LastError();
        return false;
    }
    while (all.Step()) events->push_back(EventFrom(all.Text(0), all.Text(1), all.Text(2)));
    // Step returns false both at the end and on an error; Failed tells them apart.
    if (all.Failed()) {
        *error = "cannot read the analytics outbox: " + db->LastError();
        return false;
    }
    return ReadPending(dataFolder, events, error);
}

}  // namespace vt
