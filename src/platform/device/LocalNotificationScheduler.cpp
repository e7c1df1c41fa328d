/*
 * Keeps notification channels and reminders in an SQLite file and hands the due ones to a desktop
 * notifier. A scheduling change is built as a Write and goes through Submit, which applies it at
 * once or queues it in waiting_; once something waits, later changes line up behind it so that
 * their order holds. SavePending retries the queue in one transaction, and BeginBatch and EndBatch
 * group changes in the same way. Pending replays the queue over the file's rows, so a caller sees
 * changes the file has not taken. When the file cannot be opened, db_ stays null and memory_
 * stands in.
 */
#include "platform/device/LocalNotificationScheduler.h"

#include <algorithm>
#include <nlohmann/json.hpp>

#include "platform/core/Log.h"
#include "platform/device/DataFolder.h"
#include "platform/device/SqliteDatabase.h"

namespace vt {
namespace fs = std::filesystem;
using std::chrono::system_clock;

namespace {
// Built once, on the first call, and shared by reference afterwards. The columns listed under
// tables repeat those in createSql, so a column change has to be made in both. AUTOINCREMENT keeps
// SQLite from giving a deleted reminder's id to a later one, so the id in a stored intent keeps
// its meaning.
const SqliteDatabase::Schema& ScheduleSchema() {
    // Fire times are kept as Unix seconds, so that a clock change or a move across time zones
    // between scheduling and delivery still fires at the same moment.
    static const SqliteDatabase::Schema schema{
        .what = "notification schedule",
        .applicationId = 0x56544E46,  // "VTNF"
        .createSql =
            "CREATE TABLE IF NOT EXISTS channels(id TEXT PRIMARY KEY NOT NULL, name TEXT NOT NULL, "
            "description TEXT NOT NULL, importance INTEGER NOT NULL);"
            "CREATE TABLE IF NOT EXISTS pending(id INTEGER PRIMARY KEY AUTOINCREMENT, "
            "channel TEXT NOT NULL, title TEXT NOT NULL, text TEXT NOT NULL, fire_at INTEGER NOT "
            "NULL);"
            "CREATE TABLE IF NOT EXISTS state(key TEXT PRIMARY KEY NOT NULL, value TEXT NOT NULL)",
        .tables = {{"channels", {"id", "name", "description", "importance"}},
                   {"pending", {"id", "channel", "title", "text", "fire_at"}},
                   {"state", {"key", "value"}}},
    };
    return schema;
}

// Rounds down, also before 1970: -0.5 s becomes -1, not 0. DeliverDue rounds `now` the same way,
// so a reminder for 10.9 s is stored as 10 and is already due at 10.2 s.
int64_t UnixSeconds(system_clock::time_point t) {
    return std::chrono::floor<std::chrono::seconds>(t).time_since_epoch().count();
}

// A fire time the clock cannot hold (a tampered file: 2^63 s) is taken as the nearest one it
// can instead of overflowing; the times so taken are named in one warning (see WarnBeyond).
struct BeyondTheClock {
    int count = 0;
    // These mean something only while count is above zero.
    int64_t lowest = 0, highest = 0;
};

system_clock::time_point FromUnixSeconds(int64_t s, BeyondTheClock* beyond) {
    using std::chrono::seconds;
    // The cast drops the fraction toward zero, so both limits convert back to clock ticks without
    // overflowing. With a clock of 64-bit nanoseconds they are 9223372036 and -9223372036 seconds.
    constexpr int64_t kLatest =
        std::chrono::duration_cast<seconds>(system_clock::duration::max()).count();
    constexpr int64_t kEarliest =
        std::chrono::duration_cast<seconds>(system_clock::duration::min()).count();
    if (s > kLatest || s < kEarliest) {
        // The first value out of range sets both bounds, because the zeros they start with are not
        // readings: after times of 2^62 and 2^63 - 1, lowest has to be 2^62 and not 0.
        beyond->lowest = beyond->count ? std::min(beyond->lowest, s) : s;
        beyond->highest = beyond->count ? std::max(beyond->highest, s) : s;
        ++beyond->count;
        s = std::clamp(s, kEarliest, kLatest);
    }
    return system_clock::time_point(seconds(s));
}

// One line for a whole schedule, however many of its reminders are out of range, and only the
// first time `warned` is seen false.
void WarnBeyond(const BeyondTheClock& beyond, bool* warned) {
    if (beyond.count == 0 || *warned) return;
    *warned = true;
    // With one bad time, lowest and highest are equal and a single number is named; with three,
    // the line gives their count and the span from lowest to highest.
    const std::string range =
        beyond.count == 1
            ? "a notification's fire time of " + std::to_string(beyond.lowest)
            : std::to_string(beyond.count) + " notifications' fire times, from " +
                  std::to_string(beyond.lowest) + " to " + std::to_string(beyond.highest) + ",";
    Log::Warning(range + " s since 1970 " + (beyond.count == 1 ? "is" : "are") +
                 " beyond the clock; taking the nearest time it can hold");
}

// Runs a query whose five columns must come in the order id, channel, title, text, fire_at,
// because they are read by position. Its only parameter, ?1, is the latest fire time to include.
std::vector<ScheduledNotification> SelectPending(SqliteDatabase& db, const char* sql, int64_t dueBy,
                                                 bool* ok, bool* warned) {
    std::vector<ScheduledNotification> out;
    BeyondTheClock beyond;
    SqliteDatabase::Statement q = db.Prepare(sql);
    if (q) q.Bind(1, dueBy);
    // Step ends the loop at the last row and on an error alike, so Failed is asked afterwards to
    // tell a complete list from one cut short.
    while (q.Step()) {
        out.push_back({.id = q.Int(0),
                       .channel = q.Text(1),
                       .title = q.Text(2),
                       .text = q.Text(3),
                       .fireTime = FormatLocalTime(FromUnixSeconds(q.Int(4), &beyond))});
    }
    WarnBeyond(beyond, warned);
    *ok = !q.Failed();
    return out;
}

// One query serves both uses: DeliverDue binds the current second, the listings bind kForever.
// Ordering by id within a second keeps reminders for the same moment in the order they were added.
constexpr const char* kPendingSql =
    "SELECT id, channel, title, text, fire_at FROM pending WHERE fire_at <= ?1 ORDER BY fire_at, "
    "id";
// The largest value an SQLite integer can hold, so `fire_at <= ?1` lets every stored time through,
// even one beyond the clock.
constexpr int64_t kForever = std::numeric_limits<int64_t>::max();
}  // namespace

fs::path NotificationFile(const fs::path& dataFolder) { return dataFolder / "notifications.db"; }

std::string NotificationJson(const ScheduledNotification& n) {
    // The ordered variant prints keys as they are assigned here; plain nlohmann::json would sort
    // them by name.
    nlohmann::ordered_json j;
    j["id"] = n.id;
    j["channel"] = n.channel;
    j["title"] = n.title;
    j["text"] = n.text;
    j["fireTime"] = n.fireTime;
    // Titles and texts come from callers and may hold invalid UTF-8. With `replace` such bytes
    // become U+FFFD, where the default handler would throw.
    return j.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace);
}

LocalNotificationScheduler::LocalNotificationScheduler(const fs::path& dataFolder) {
    std::string error;
    // Either step can fail and both report through the same `error`, which then feeds the warning
    // and, through whyInMemory_, the report at quit.
    if (PrepareDataFolder(dataFolder, &error)) {
        db_ = SqliteDatabase::Open(NotificationFile(dataFolder), ScheduleSchema(),
                                   {.fullSync = true, .autoCheckpoint = true}, &error);
    }
    if (!db_) {
        Log::Warning(error + "; notifications are kept for this session only");
        whyInMemory_ = error;
    }
    // The game schedules and cancels inside frames: a lock held elsewhere must not stall one.
    if (db_) db_->SetBusyTimeout(0);
}

LocalNotificationScheduler::~LocalNotificationScheduler() = default;

void LocalNotificationScheduler::WarnWriteFailed() {
    // Warns once per run of failures. A later success in Submit or SaveWaiting clears failing_, so
    // the next failure is named again.
    if (!failing_) {
        Log::Warning("cannot write the notification schedule " + db_->file().string() + " (" +
                     (db_->LastWasBusy() ? std::string("another program holds it locked")
                                         : db_->LastError()) +
                     "); keeping the changes in memory and trying again between frames");
    }
    failing_ = true;
}

// Needs an open db_. It neither queues nor warns, which lets Submit use it for a single change and
// SaveWaiting for a whole queue inside a transaction.
bool LocalNotificationScheduler::Apply(const Write& w) {
    switch (w.kind) {
        case Write::Kind::Channel: {
            const NotificationChannel& c = w.channel;
            // Registering a channel again updates its row instead of failing on the primary key,
            // so a game can register its channels at each start.
            SqliteDatabase::Statement upsert = db_->Prepare(
                "INSERT INTO channels(id, name, description, importance) VALUES(?1, ?2, ?3, ?4) "
                "ON CONFLICT(id) DO UPDATE SET name = excluded.name, description = "
                "excluded.description, importance = excluded.importance");
            return upsert.Bind(1, c.id)
                .Bind(2, c.name)
                .Bind(3, c.description)
                .Bind(4, int64_t{c.importance})
                .Run();
        }
        case Write::Kind::Send: {
            SqliteDatabase::Statement insert = db_->Prepare(
                "INSERT INTO pending(channel, title, text, fire_at) VALUES(?1, ?2, ?3, ?4)");
            return insert.Bind(1, w.channelId)
                .Bind(2, w.title)
                .Bind(3, w.text)
                .Bind(4, w.fireAt)
                .Run();
        }
        case Write::Kind::CancelAll:
            // Channels and the last intent stay. The id counter is not reset either: after
            // reminder 7 is deleted, the next one gets 8.
            return db_->Exec("DELETE FROM pending");
    }
    return false;
}

// Returns true when the file took the change. Inside a batch that is provisional until EndBatch
// commits, so a copy is kept in batch_ in case the commit fails.
bool LocalNotificationScheduler::Submit(Write w) {
    if (waiting_.empty() && Apply(w)) {
        if (inTransaction_) batch_.push_back(std::move(w));
        failing_ = false;
        return true;
    }
    // With an empty queue, Apply has just failed and there is an error to report. With a queue,
    // nothing was tried, so there is nothing new to say.
    if (waiting_.empty()) WarnWriteFailed();
    if (w.kind == Write::Kind::CancelAll) {
        // Reminders queued before a cancel would be deleted by it anyway.
        std::erase_if(waiting_, [](const Write& q) { return q.kind == Write::Kind::Send; });
    }
    // The cancel itself still has to queue, because the file may hold older reminders for it to
    // delete. A queue of Channel, Send followed by CancelAll becomes Channel, CancelAll.
    waiting_.push_back(std::move(w));
    return false;
}

// All or nothing: waiting_ is cleared only after the commit, so a failed try leaves the queue
// whole and the next one starts from its front without writing a reminder twice. True also means
// that nothing was waiting.
bool LocalNotificationScheduler::SaveWaiting() {
    if (!db_ || waiting_.empty()) return true;
    // IMMEDIATE takes the write lock at the start, so another program's lock shows up here and not
    // halfway through the queue.
    bool ok = db_->Exec("BEGIN IMMEDIATE");
    for (size_t i = 0; ok && i < waiting_.size(); ++i) ok = Apply(waiting_[i]);
    ok = ok && db_->Exec("COMMIT");
    if (!ok) {
        db_->Exec("ROLLBACK");
        return false;
    }
    waiting_.clear();
    failing_ = false;
    return true;
}

void LocalNotificationScheduler::BeginBatch() {
    // Batches nest, and only the outermost call opens a transaction. Without a file the depth is
    // not counted, and EndBatch leaves it alone in the same case.
    if (!db_ || batchDepth_++ > 0) return;
    // Behind changes still waiting, the batch waits too (it joins them, in order).
    if (waiting_.empty()) inTransaction_ = db_->Exec("BEGIN IMMEDIATE");
}

void LocalNotificationScheduler::EndBatch() {
    // An EndBatch without its BeginBatch is ignored, and inner ones only lower the depth. When no
    // transaction was opened, there is nothing to commit.
    if (!db_ || batchDepth_ == 0 || --batchDepth_ > 0 || !inTransaction_) return;
    inTransaction_ = false;
    // A failed commit undoes changes Submit had already reported as done. If batch_ holds A and B
    // while C failed and waits, the queue becomes A, B, C, the order in which they were made.
    if (!db_->Exec("COMMIT")) {
        db_->Exec("ROLLBACK");
        WarnWriteFailed();
        // What the file took inside goes back in front of what waited behind it.
        waiting_.insert(waiting_.begin(), batch_.begin(), batch_.end());
    }
    batch_.clear();
}

void LocalNotificationScheduler::SavePending() {
    // SQLite refuses a BEGIN inside an open transaction, and the ROLLBACK that SaveWaiting answers
    // with would throw away the batch.
    if (!inTransaction_) SaveWaiting();
}

std::string LocalNotificationScheduler::UnsavedReport() {
    if (!db_) {
        const size_t n = memory_.pending.size();
        if (n == 0) return "";
        return "could not save " + std::to_string(n) + (n == 1 ? " reminder (" : " reminders (") +
               whyInMemory_ + "); lost with this session";
    }
    if (waiting_.empty()) return "";
    // Makes one last try to write the queue before anything is reported as lost.
    db_->SetBusyTimeout(1000);  // at quit a lock gets a moment to go away
    const bool saved = SaveWaiting();
    db_->SetBusyTimeout(0);
    if (saved) return "";
    int reminders = 0;
    bool cancel = false;
    // A queue of CancelAll, Send, Send gives "the cancelling of the old reminders and 2
    // reminders".
    for (const Write& w : waiting_) {
        reminders += w.kind == Write::Kind::Send;
        cancel = cancel || w.kind == Write::Kind::CancelAll;
    }
    std::string what = std::to_string(reminders) + (reminders == 1 ? " reminder" : " reminders");
    if (cancel) what = "the cancelling of the old reminders and " + what;
    return "could not save " + what + " to the notification schedule " + db_->file().string() +
           " (" +
           (db_->LastWasBusy() ? std::string("another program holds it locked")
                               : db_->LastError()) +
           "); lost with this session";
}

void LocalNotificationScheduler::RegisterChannel(const NotificationChannel& c) {
    if (!db_) return memory_.RegisterChannel(c);
    Write w;
    w.kind = Write::Kind::Channel;
    w.channel = c;
    Submit(std::move(w));
}

void LocalNotificationScheduler::OnNotificationReceived(
    std::function<void(const std::string&)> handler) {
    handlers_.push_back(std::move(handler));
}

int LocalNotificationScheduler::Send(const std::string& channel, const std::string& title,
                                     const std::string& text, system_clock::time_point fireTime) {
    if (!db_) return memory_.Send(channel, title, text, fireTime);
    Write w;
    w.kind = Write::Kind::Send;
    w.channelId = channel;
    w.title = title;
    w.text = text;
    w.fireAt = UnixSeconds(fireTime);
    if (!Submit(std::move(w))) return 0;  // waiting: its id comes when the file takes it
    // The id SQLite gave the row just inserted, the same one Pending lists and the intent carries.
    // It is read before another insert can replace it.
    return int(db_->LastInsertId());
}

void LocalNotificationScheduler::CancelAll() {
    if (!db_) return memory_.CancelAll();
    Write w;
    w.kind = Write::Kind::CancelAll;
    Submit(std::move(w));
}

std::string LocalNotificationScheduler::LastIntent() {
    if (!db_) return memory_.LastIntent();
    SqliteDatabase::Statement q = db_->Prepare("SELECT value FROM state WHERE key = 'last_intent'");
    return q.Step() ? q.Text(0) : std::string();
}

std::vector<ScheduledNotification> LocalNotificationScheduler::Pending() {
    if (!db_) return memory_.Pending();
    bool ok = false;
    // Rows written inside an open batch are included, since a connection sees its own uncommitted
    // changes. So only waiting_ has to be replayed, not batch_.
    std::vector<ScheduledNotification> out =
        SelectPending(*db_, kPendingSql, kForever, &ok, &warnedBeyondClock_);
    // What waits to be written counts as done, in order.
    bool added = false;
    BeyondTheClock beyond;
    for (const Write& w : waiting_) {
        // Drops the file's rows as well as sends replayed so far: with rows A and B and a queue of
        // CancelAll, Send C, the result is C alone.
        if (w.kind == Write::Kind::CancelAll) out.clear();
        if (w.kind != Write::Kind::Send) continue;
        added = true;
        // Id 0 marks a reminder that has no row yet, matching what Send returned for it.
        out.push_back({.id = 0,
                       .channel = w.channelId,
                       .title = w.title,
                       .text = w.text,
                       .fireTime = FormatLocalTime(FromUnixSeconds(w.fireAt, &beyond))});
    }
    WarnBeyond(beyond, &warnedBeyondClock_);
    if (added) {
        // The file's rows arrive sorted, so sorting is needed only when queued ones were appended.
        // Being stable, it keeps a stored reminder ahead of a queued one for the same second.
        std::stable_sort(out.begin(), out.end(),
                         [](const auto& a, const auto& b) { return a.fireTime < b.fireTime; });
    }
    return out;
}

std::vector<NotificationChannel> LocalNotificationScheduler::Channels() {
    if (!db_) return memory_.Channels();
    std::vector<NotificationChannel> out;
    SqliteDatabase::Statement q =
        db_->Prepare("SELECT id, name, description, importance FROM channels ORDER BY id");
    while (q.Step()) {
        out.push_back({.id = q.Text(0),
                       .name = q.Text(1),
                       .description = q.Text(2),
                       .importance = int(q.Int(3))});
    }
    return out;
}

LocalNotificationScheduler::Delivery LocalNotificationScheduler::DeliverDue(
    DesktopNotifier& notifier, system_clock::time_point now) {
    Delivery d;
    if (!db_) return d;
    db_->SetBusyTimeout(1000);  // the deliver command: no frame waits on it
    bool ok = false;
    // The due rows are copied out before the first delete, so removing them cannot disturb the
    // reading.
    const std::vector<ScheduledNotification> due =
        SelectPending(*db_, kPendingSql, UnixSeconds(now), &ok, &warnedBeyondClock_);
    if (!ok) {
        d.error = "cannot read the notification schedule " + db_->file().string() + ": " +
                  db_->LastError();
        return d;
    }
    SqliteDatabase::Statement remove = db_->Prepare("DELETE FROM pending WHERE id = ?1");
    SqliteDatabase::Statement intent = db_->Prepare(
        "INSERT INTO state(key, value) VALUES('last_intent', ?1) "
        "ON CONFLICT(key) DO UPDATE SET value = excluded.value");
    for (size_t i = 0; i < due.size(); ++i) {
        const ScheduledNotification& n = due[i];
        // With five due and the third refused, shown is 2 and kept is 3. The row is deleted only
        // after Show succeeds, so a refused reminder is still in the file.
        if (!notifier.Show(n.title, n.text, &d.error)) {
            d.kept = int(due.size() - i);
            return d;
        }
        ++d.shown;
        const std::string text = nlohmann::json{{"channel", n.channel}, {"id", n.id}}.dump(
            -1, ' ', false, nlohmann::json::error_handler_t::replace);
        // A failed delete shows it once more on the next run; better than losing it.
        if (!remove.Bind(1, n.id).Run() || !intent.Bind(1, text).Run()) WarnWriteFailed();
        // Handlers run in the order they were added, and also when the delete or the intent could
        // not be written, because the user has seen the notification by then.
        for (const auto& h : handlers_) h(text);
    }
    return d;
}

bool LocalNotificationScheduler::ReadPending(const fs::path& dataFolder,
                                             std::vector<ScheduledNotification>* pending,
                                             std::string* error) {
    // Emptied first, so that an early return does not leave the caller's old entries. After a
    // failed read the list may hold only some of the rows; use it only when the result is true.
    pending->clear();
    std::error_code ec;
    if (!fs::exists(NotificationFile(dataFolder), ec)) return true;
    auto db = SqliteDatabase::OpenReadOnly(NotificationFile(dataFolder), ScheduleSchema(), error);
    if (!db) return false;
    // `warned` is local because a static method has no session to remember it in: each call may
    // warn once.
    bool ok = false, warned = false;
    *pending = SelectPending(*db, kPendingSql, kForever, &ok, &warned);
    if (!ok)
        *error =
            "cannot read the notification schedule " + db->file().string() + ": " + db->LastError();
    return ok;
}

}  // namespace vt
