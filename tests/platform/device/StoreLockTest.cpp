// Another program holding the store's files locked: no set, batch or schedule waits for it
// (SQLite waits only by sleeping through its VFS, and every sleep is counted here), the changes
// are read back at once, and they reach the file once the lock is gone.
#include <gtest/gtest.h>
#include <sqlite3.h>

#include <atomic>
#include <chrono>
#include <thread>

#include "DeviceTestSupport.h"
#include "platform/device/LocalAnalytics.h"
#include "platform/device/LocalNotificationScheduler.h"
#include "platform/device/SqlitePreferenceStore.h"

namespace vt {
namespace {
namespace fs = std::filesystem;
using test::LogCapture;
using test::TempFolder;

// The default VFS with its sleeps counted: a connection that waits for a lock sleeps.
class SleepCounter {
public:
    SleepCounter() {
        base_ = sqlite3_vfs_find(nullptr);
        vfs_ = *base_;
        vfs_.zName = "counting-sleeps";
        vfs_.xSleep = [](sqlite3_vfs*, int us) {
            if (!thisThreadOnly_ || std::this_thread::get_id() == counted_) ++sleeps_;
            return us;  // said to have slept, without the wait
        };
        sqlite3_vfs_register(&vfs_, 1);
    }
    ~SleepCounter() {
        sqlite3_vfs_unregister(&vfs_);
        sqlite3_vfs_register(base_, 1);
    }
    static int sleeps() { return sleeps_; }
    // `thisThreadOnly`: count the calling thread's sleeps alone, where the store's own threads
    // may wait for the file without holding anyone up.
    static void Reset(bool thisThreadOnly = false) {
        thisThreadOnly_ = thisThreadOnly;
        counted_ = std::this_thread::get_id();
        sleeps_ = 0;
    }

private:
    sqlite3_vfs* base_;
    sqlite3_vfs vfs_{};
    static inline std::atomic<int> sleeps_{0};
    static inline std::atomic<bool> thisThreadOnly_{false};
    static inline std::atomic<std::thread::id> counted_{std::this_thread::get_id()};
};

// Another program's connection, holding the write lock from Hold() until Release().
class OtherWriter {
public:
    explicit OtherWriter(const fs::path& file) {
        EXPECT_EQ(sqlite3_open(file.c_str(), &db_), SQLITE_OK);
    }
    ~OtherWriter() { sqlite3_close(db_); }
    void Hold() {
        EXPECT_EQ(sqlite3_exec(db_, "BEGIN IMMEDIATE", nullptr, nullptr, nullptr), SQLITE_OK);
    }
    void Release() {
        EXPECT_EQ(sqlite3_exec(db_, "ROLLBACK", nullptr, nullptr, nullptr), SQLITE_OK);
    }
    // What the file holds for key, as text ("" when absent), read past the lock.
    std::string Stored(const std::string& key, const std::string& table = "prefs",
                       const std::string& column = "value", const std::string& where = "key") {
        sqlite3_stmt* st = nullptr;
        const std::string sql = "SELECT " + column + " FROM " + table + " WHERE " + where + " = ?1";
        EXPECT_EQ(sqlite3_prepare_v2(db_, sql.c_str(), -1, &st, nullptr), SQLITE_OK);
        sqlite3_bind_text(st, 1, key.c_str(), -1, SQLITE_TRANSIENT);
        std::string out;
        if (sqlite3_step(st) == SQLITE_ROW && sqlite3_column_text(st, 0))
            out = reinterpret_cast<const char*>(sqlite3_column_text(st, 0));
        sqlite3_finalize(st);
        return out;
    }
    int Count(const std::string& sql) {
        sqlite3_stmt* st = nullptr;
        EXPECT_EQ(sqlite3_prepare_v2(db_, sql.c_str(), -1, &st, nullptr), SQLITE_OK);
        const int n = sqlite3_step(st) == SQLITE_ROW ? sqlite3_column_int(st, 0) : -1;
        sqlite3_finalize(st);
        return n;
    }

private:
    sqlite3* db_ = nullptr;
};

TEST(HeldStoreLock, SetsNeverWaitAreReadBackAndLandOnceTheLockGoes) {
    SleepCounter counter;
    TempFolder folder;
    LogCapture log;
    const fs::path file = folder / "prefs.db";
    std::string error;
    auto store = SqlitePreferenceStore::Open(file, &error);
    ASSERT_TRUE(store) << error;
    store->SetString("coin", "10");
    OtherWriter other(file);
    other.Hold();
    SleepCounter::Reset();

    // A session's worth of frames: coin gains, a purchase, a counter, and the retries the app
    // makes between frames.
    for (int frame = 1; frame <= 600; ++frame) {
        if (frame % 50 == 0) store->SetString("coin", std::to_string(10 + frame));
        if (frame == 300) {
            PreferenceBatch purchase(*store);
            store->SetString("coin", "1");
            store->SetInt("zebraBought", 1);
            store->SetString("zebraLVL", "2");
        }
        if (frame % 60 == 0) store->SavePending();
    }
    store->SetInt("gameRunCounter", 3);
    store->CheckpointInBackground();  // a scene load
    store->WaitForCheckpoint();
    store->Checkpoint();  // the quit
    EXPECT_EQ(SleepCounter::sleeps(), 0) << "a set, a batch or a retry waited for the lock";

    EXPECT_EQ(store->GetString("coin"), "610");
    EXPECT_EQ(store->GetInt("zebraBought"), 1);
    EXPECT_EQ(store->GetInt("gameRunCounter"), 3);
    EXPECT_EQ(other.Stored("coin"), "10") << "nothing reached the file under the lock";
    EXPECT_EQ(store->Unsaved(), 4u);
    const auto warnings = log.Lines(LogLevel::Warning);
    ASSERT_EQ(warnings.size(), 1u) << "said once";
    EXPECT_NE(warnings[0].find(file.string()), std::string::npos) << warnings[0];
    EXPECT_NE(warnings[0].find("coin"), std::string::npos)
        << "it names what waits: " << warnings[0];

    other.Release();
    store->SavePending();
    EXPECT_EQ(store->Unsaved(), 0u);
    EXPECT_EQ(store->UnsavedReport(), "");
    store.reset();
    auto again = SqlitePreferenceStore::Open(file, &error);
    ASSERT_TRUE(again) << error;
    EXPECT_EQ(again->GetString("coin"), "610");
    EXPECT_EQ(again->GetInt("zebraBought"), 1);
    EXPECT_EQ(again->GetString("zebraLVL"), "2");
    EXPECT_EQ(again->GetInt("gameRunCounter"), 3);
    EXPECT_EQ(log.Lines(LogLevel::Warning).size(), 1u);
}

// What the main file alone holds for key, the WAL beside it ignored ("" when absent).
std::string InMainFile(const fs::path& file, const std::string& key) {
    sqlite3* db = nullptr;
    const std::string uri = "file:" + file.string() + "?immutable=1";
    EXPECT_EQ(sqlite3_open_v2(uri.c_str(), &db, SQLITE_OPEN_READONLY | SQLITE_OPEN_URI, nullptr),
              SQLITE_OK);
    sqlite3_stmt* st = nullptr;
    std::string out;
    if (sqlite3_prepare_v2(db, "SELECT value FROM prefs WHERE key = ?1", -1, &st, nullptr) ==
        SQLITE_OK) {
        sqlite3_bind_text(st, 1, key.c_str(), -1, SQLITE_TRANSIENT);
        if (sqlite3_step(st) == SQLITE_ROW && sqlite3_column_text(st, 0))
            out = reinterpret_cast<const char*>(sqlite3_column_text(st, 0));
    }
    sqlite3_finalize(st);
    sqlite3_close(db);
    return out;
}

// Checkpoints on the store's own thread while the game goes on setting: every set is stored
// as it returns (none meets the file busy, none sleeps), and the copies reach the main file.
TEST(BackgroundCheckpoint, SetsDuringItAreStoredAtOnceAndItReachesTheMainFile) {
    SleepCounter counter;
    TempFolder folder;
    LogCapture log;
    const fs::path file = folder / "prefs.db";
    std::string error;
    auto store = SqlitePreferenceStore::Open(file, &error);
    ASSERT_TRUE(store) << error;
    for (int k = 0; k < 80; ++k) store->SetInt("key" + std::to_string(k), k);
    // The checkpoint's thread may wait for the file; the sets must not.
    SleepCounter::Reset(true);
    int lost = 0;
    for (int load = 0; load < 60; ++load) {
        store->CheckpointInBackground();
        // The frames after a load: the starts and the first coins, while the copy runs.
        for (int set = 0; set < 20; ++set) {
            store->SetString("coin", std::to_string(load * 100 + set));
            if (store->Unsaved() != 0) ++lost;
            if (set == 10) {
                PreferenceBatch purchase(*store);
                store->SetString("coin", "7");
                store->SetInt("zebraBought", load);
            }
            if (store->Unsaved() != 0) ++lost;
        }
    }
    EXPECT_EQ(lost, 0) << "a set found the file busy and was left for later";
    EXPECT_EQ(SleepCounter::sleeps(), 0) << "a set waited for the checkpoint";
    EXPECT_TRUE(log.Lines(LogLevel::Warning).empty());

    store->WaitForCheckpoint();
    store->CheckpointInBackground();  // everything set so far, now copied
    store->WaitForCheckpoint();
    EXPECT_EQ(InMainFile(file, "coin"), "5919");
    EXPECT_EQ(InMainFile(file, "zebraBought"), "59");
    EXPECT_EQ(InMainFile(file, "key79"), "79");
    store.reset();
    EXPECT_FALSE(fs::exists(folder / "prefs.db-wal")) << "the last close still folds the WAL in";
}

TEST(HeldStoreLock, AtQuitWhatIsStillLockedOutIsNamedInOneLine) {
    TempFolder folder;
    LogCapture log;
    const fs::path file = folder / "prefs.db";
    std::string error;
    auto store = SqlitePreferenceStore::Open(file, &error);
    ASSERT_TRUE(store) << error;
    OtherWriter other(file);
    other.Hold();
    store->SetString("coin", std::string(300, '9'));
    store->SetInt("Sound", 0);
    // A purchase of each of three kinds besides: every key is named, however many.
    for (const char* kind : {"zebra", "giraffe", "bison"}) {
        store->SetInt(std::string(kind) + "Bought", 1);
        store->SetString(std::string(kind) + "Value", "40");
        store->SetString(std::string(kind) + "LVL", "3");
    }
    const std::string line = store->UnsavedReport();
    for (const char* part :
         {"could not save 11 changes", "prefs.db", "locked", "Sound = 0", "coin = \"99999",
          "(300 characters)", "bisonBought = 1", "giraffeLVL = \"3\"", "zebraValue = \"40\""})
        EXPECT_NE(line.find(part), std::string::npos) << part << " in: " << line;
    EXPECT_EQ(line.find(" more"), std::string::npos) << line;
    EXPECT_EQ(line.find('\n'), std::string::npos);
    other.Release();
}

TEST(PreferenceBatch, StoresEverythingAtItsEndAndNothingBefore) {
    TempFolder folder;
    LogCapture log;
    const fs::path file = folder / "prefs.db";
    std::string error;
    auto store = SqlitePreferenceStore::Open(file, &error);
    ASSERT_TRUE(store) << error;
    store->SetString("coin", "25");
    // Never calls Hold(): it is a second connection that sees only what has been committed.
    OtherWriter reader(file);
    {
        PreferenceBatch outer(*store);
        store->SetString("coin", "0");
        {
            PreferenceBatch inner(*store);  // a batch inside a batch ends with the outer one
            store->SetInt("zebraBought", 1);
        }
        // These checks sit between the end of the inner batch and that of the outer one, so they
        // would catch an inner batch that stored on its own.
        EXPECT_EQ(store->GetString("coin"), "0") << "reads see the batch at once";
        EXPECT_EQ(reader.Stored("coin"), "25");
        EXPECT_EQ(reader.Stored("zebraBought"), "");
    }
    // Both changes appear together once the outer batch has gone out of scope.
    EXPECT_EQ(reader.Stored("coin"), "0");
    EXPECT_EQ(reader.Stored("zebraBought"), "1");
    EXPECT_TRUE(log.Lines(LogLevel::Warning).empty());
}

TEST(HeldStoreLock, TheNotificationScheduleNeverWaitsEither) {
    SleepCounter counter;
    TempFolder folder;
    LogCapture log;
    const auto at = std::chrono::system_clock::from_time_t(1798034400);
    LocalNotificationScheduler scheduler(folder.path());
    ASSERT_TRUE(scheduler.persistent());
    scheduler.Send("c8", "old", "reminder", at);
    OtherWriter other(NotificationFile(folder.path()));
    other.Hold();
    SleepCounter::Reset();

    // Leaving the game: cancel, channels, three reminders.
    scheduler.CancelAll();
    scheduler.RegisterChannel(
        {.id = "c8", .name = "Default Channel", .description = "d", .importance = 3});
    for (int h : {8, 12, 24})
        scheduler.Send("c" + std::to_string(h), "t", "body", at + std::chrono::hours(h));
    scheduler.SavePending();
    EXPECT_EQ(SleepCounter::sleeps(), 0) << "a schedule write waited for the lock";
    ASSERT_EQ(scheduler.Pending().size(), 3u) << "reads see the waiting changes";
    EXPECT_EQ(scheduler.Pending()[0].channel, "c8");
    EXPECT_EQ(other.Count("SELECT count(*) FROM pending"), 1);
    EXPECT_EQ(log.Lines(LogLevel::Warning).size(), 1u);

    other.Release();
    scheduler.SavePending();
    EXPECT_EQ(other.Count("SELECT count(*) FROM pending"), 3);
    EXPECT_EQ(other.Count("SELECT count(*) FROM pending WHERE title = 'old'"), 0);
    EXPECT_EQ(other.Count("SELECT count(*) FROM channels"), 1);
    EXPECT_EQ(scheduler.UnsavedReport(), "");
}

TEST(HeldStoreLock, AtQuitTheNotificationScheduleNamesTheRemindersItLost) {
    TempFolder folder;
    LogCapture log;
    LocalNotificationScheduler scheduler(folder.path());
    OtherWriter other(NotificationFile(folder.path()));
    other.Hold();
    scheduler.CancelAll();
    scheduler.Send("c8", "t", "body", std::chrono::system_clock::from_time_t(1798034400));
    const std::string line = scheduler.UnsavedReport();
    // A cancel was asked for under the lock too, but the line must speak of one reminder, the one
    // that was sent.
    EXPECT_NE(line.find("1 reminder"), std::string::npos) << line;
    EXPECT_NE(line.find(NotificationFile(folder.path()).string()), std::string::npos) << line;
    other.Release();
}

TEST(HeldStoreLock, FullAnalyticsBatchesWaitInMemoryInsteadOfForTheLock) {
    SleepCounter counter;
    TempFolder folder;
    LogCapture log;
    {
        LocalAnalytics analytics(folder.path());
        analytics.Report("game_start");
        // Puts the first event into the file before the lock, so it is not among the buffered ones
        // counted below.
        analytics.Flush();
        OtherWriter other(AnalyticsFile(folder.path()));
        other.Hold();
        SleepCounter::Reset();
        // Fills the batch size three times over, so writing comes due while the lock is held.
        for (int i = 0; i < 3 * int(LocalAnalytics::kBatch); ++i) analytics.Report("level_end");
        EXPECT_EQ(SleepCounter::sleeps(), 0) << "a full batch waited for the lock";
        // Every event of the three batches is kept; game_start has already left the buffer.
        EXPECT_EQ(analytics.Buffered(), 3 * LocalAnalytics::kBatch);
        // The batch failed on the outbox's own thread; its one warning reaches the game's log.
        const auto warnings = log.Lines(LogLevel::Warning);
        ASSERT_EQ(warnings.size(), 1u);
        EXPECT_NE(warnings[0].find("events wait in memory"), std::string::npos) << warnings[0];
        other.Release();
        // Must follow Release(), since a flush under the lock would leave the events in memory.
        analytics.Flush();  // the quit
        EXPECT_EQ(analytics.Buffered(), 0u);
    }
    std::vector<AnalyticsEvent> events;
    std::string error;
    ASSERT_TRUE(LocalAnalytics::ReadOutbox(folder.path(), &events, &error)) << error;
    // One game_start and three batches of level_end: a retry neither loses events nor stores them
    // twice.
    EXPECT_EQ(events.size(), 1 + 3 * LocalAnalytics::kBatch);
}

}  // namespace
}  // namespace vt
