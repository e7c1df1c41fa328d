/*
 * Kills a process in the middle of writing preferences, 25 times over, and checks that no write it
 * had confirmed is lost. A forked child counts upward, saves each number under two keys and
 * reports it through a pipe; the parent kills it after a random number of reports, then opens the
 * same file. Each round continues from the value the last one left, so the file goes through
 * repeated recoveries.
 */
#include <gtest/gtest.h>
#include <signal.h>
#include <sqlite3.h>
#include <sys/wait.h>
#include <unistd.h>

#include <random>

#include "DeviceTestSupport.h"
#include "platform/device/SqlitePreferenceStore.h"

namespace vt {
namespace {
namespace fs = std::filesystem;

// The text is derived from the counter, so a stored coin value shows which step wrote it.
std::string CoinText(int32_t n) { return "1000000000000000000000000000000" + std::to_string(n); }

// Child: counts up from what the store holds, one acknowledged write pair at a time.
[[noreturn]] void WriteForever(const fs::path& file, int ackFd) {
    std::string error;
    auto store = SqlitePreferenceStore::Open(file, &error);
    // The exit codes tell the failures apart in the parent's message. _exit skips the exit
    // handlers the child inherited from the test program.
    if (!store) _exit(3);
    for (int32_t v = store->GetInt("counter") + 1;; ++v) {
        store->SetInt("counter", v);
        store->SetString("coin", CoinText(v));
        // The number is reported only once nothing is left unsaved; otherwise the parent would
        // count writes that never reached the file.
        if (store->Unsaved() != 0) _exit(4);
        if (write(ackFd, &v, sizeof v) != sizeof v) _exit(5);
    }
}

std::string IntegrityCheck(const fs::path& file) {
    sqlite3* db = nullptr;
    std::string result = "cannot open";
    // No create flag, so a missing file is an error here instead of a new, empty and therefore
    // intact database.
    if (sqlite3_open_v2(file.c_str(), &db, SQLITE_OPEN_READWRITE, nullptr) == SQLITE_OK) {
        sqlite3_stmt* st = nullptr;
        if (sqlite3_prepare_v2(db, "PRAGMA integrity_check", -1, &st, nullptr) == SQLITE_OK &&
            sqlite3_step(st) == SQLITE_ROW) {
            result = reinterpret_cast<const char*>(sqlite3_column_text(st, 0));
        } else {
            result = sqlite3_errmsg(db);
        }
        sqlite3_finalize(st);
    }
    sqlite3_close(db);
    return result;
}

TEST(SqlitePreferenceStoreCrash, KilledWriterLosesNoAcknowledgedWrite) {
    test::TempFolder folder;
    test::LogCapture log;
    const fs::path file = folder / "prefs.db";
    // The fixed seed repeats the same acknowledgement counts on each run, though where the kill
    // lands still depends on timing.
    std::mt19937 rng(20261223);
    int32_t last = 0;
    for (int round = 0; round < 25; ++round) {
        int fds[2];
        ASSERT_EQ(pipe(fds), 0);
        const pid_t pid = fork();
        ASSERT_GE(pid, 0);
        if (pid == 0) {
            close(fds[0]);
            WriteForever(file, fds[1]);
        }
        // The parent must drop its copy of the write end, or the read loop after the kill would
        // never see the end of the pipe.
        close(fds[1]);
        // The kill lands wherever the child happens to be after this many acknowledgements.
        const int acks = std::uniform_int_distribution<int>(1, 300)(rng);
        int32_t v = 0;
        for (int i = 0; i < acks && read(fds[0], &v, sizeof v) == sizeof v; ++i) last = v;
        kill(pid, SIGKILL);
        int status = 0;
        waitpid(pid, &status, 0);
        ASSERT_TRUE(WIFSIGNALED(status)) << "the writer stopped by itself, status " << status;
        while (read(fds[0], &v, sizeof v) == sizeof v) last = v;  // acknowledged before the kill
        close(fds[0]);

        // Checked through plain SQLite before the store opens the file, so the store's own
        // handling cannot hide damage.
        ASSERT_EQ(IntegrityCheck(file), "ok") << "round " << round;
        std::string error;
        auto store = SqlitePreferenceStore::Open(file, &error);
        ASSERT_TRUE(store) << error;
        const int32_t counter = store->GetInt("counter");
        // The write after the last acknowledgement may or may not have completed.
        EXPECT_GE(counter, last) << "round " << round;
        // The child starts a new number only after reporting the one before, so at most one is
        // unreported: with 40 reported, the file may hold 40 or 41.
        EXPECT_LE(counter, last + 1) << "round " << round;
        const std::string coin = store->GetString("coin");
        // The counter is saved before the coin text, so a kill between the two leaves the text one
        // step behind.
        EXPECT_TRUE(coin == CoinText(counter) || coin == CoinText(counter - 1)) << coin;
        last = counter;
    }
    EXPECT_TRUE(log.Lines(LogLevel::Warning).empty()) << "no store was ever taken for damaged";
    EXPECT_GT(last, 25);
}

}  // namespace
}  // namespace vt
