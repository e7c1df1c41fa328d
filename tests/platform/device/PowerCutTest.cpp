// Power cuts at every point of a recorded session (see powercut/DiskLog.h for the two models).
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>

#include "DeviceTestSupport.h"
#include "platform/device/SqlitePreferenceStore.h"
#include "powercut/DiskLog.h"
#include "powercut/StoreDigest.h"

namespace vt {
namespace {
namespace fs = std::filesystem;

// Runs the session program under the recorder; its exit status, or -signal.
int Record(const std::string& mode, const fs::path& folder, const fs::path& log, long killAt = 0) {
    const pid_t pid = fork();
    if (pid == 0) {
        // Set after the fork, so the recorder is loaded into the session program only and the test
        // process keeps its own environment.
        setenv("LD_PRELOAD", VANTOOLA_WRITE_RECORDER, 1);
        setenv("VANTOOLA_RECORD_DIR", folder.c_str(), 1);
        setenv("VANTOOLA_RECORD_LOG", log.c_str(), 1);
        // With the default of 0 the variable is not set here, and the session runs to its end.
        if (killAt > 0) setenv("VANTOOLA_RECORD_KILL_AT", std::to_string(killAt).c_str(), 1);
        execl(VANTOOLA_POWERCUT_SESSION, VANTOOLA_POWERCUT_SESSION, mode.c_str(), folder.c_str(),
              nullptr);
        // Reached only if execl fails. _exit skips the exit handlers and buffered output that the
        // child inherited from the test process.
        _exit(127);
    }
    int status = 0;
    waitpid(pid, &status, 0);
    // A signal gives a negative number, -9 for SIGKILL, which cannot be mistaken for an exit
    // status of 0 to 255.
    return WIFEXITED(status) ? WEXITSTATUS(status) : -WTERMSIG(status);
}

struct Opened {
    std::string digest;
    std::vector<std::string> warnings;
};

// What the next launch makes of the folder.
Opened Launch(const fs::path& folder) {
    test::LogCapture log;
    std::string error;
    auto store = SqlitePreferenceStore::Open(folder / "prefs.db", &error);
    // If the store does not open, the error text takes the digest's place. It matches no recorded
    // state, so the callers' comparisons fail and print the reason.
    Opened o{store ? test::StoreDigest(store->All()) : "cannot open: " + error,
             log.Lines(LogLevel::Warning)};
    return o;
}

// A state of the store that the session announced: the index of its mark in the log, the digest of
// its contents and whether a purchase led to it.
struct State {
    size_t record;
    std::string digest;
    bool purchase;
};

// Replays the recorded disk operations one by one, cuts the power after each in both models and
// opens what is left. The digest found is looked up among the announced states to see how far back
// the store fell.
TEST(PowerCut, EveryChangeOfAnEarlierFrameSurvivesBothModels) {
    test::TempFolder folder;
    fs::create_directories(folder / "data");
    fs::permissions(folder / "data", fs::perms::owner_all);
    ASSERT_EQ(Record("play", folder / "data", folder / "log"), 0);
    const std::vector<test::DiskRecord> records = test::ReadDiskLog(folder / "log");

    // The empty store counts as state 0, so a cut before the first announced state also has
    // something to match.
    std::vector<State> states{{0, test::StoreDigest({}), false}};
    std::vector<size_t> frameEnds;
    for (size_t k = 0; k < records.size(); ++k) {
        if (records[k].op != test::DiskOp::Mark) continue;
        const std::string& m = records[k].data;
        if (m == "frame") frameEnds.push_back(k);
        if (m.rfind("state ", 0) == 0) {
            // The mark reads "state", a digest and, for a purchase, one more word. "state ab12 x"
            // gives the digest ab12 and purchase true; without the second space purchase is false.
            const std::string rest = m.substr(6);
            const size_t space = rest.find(' ');
            states.push_back({k, rest.substr(0, space), space != std::string::npos});
        }
    }
    // Pins the length of the session, so a recording that stopped early cannot pass with fewer
    // cuts.
    ASSERT_EQ(frameEnds.size(), 121u);

    struct Figures {
        int cuts = 0, olderThanFrame = 0, purchases = 0, acknowledged = 0, damaged = 0;
    };
    Figures figures[2];
    test::DiskReplay disk;
    for (size_t k = 0; k < records.size(); ++k) {
        disk.Apply(records[k]);
        // A mark is a note in the log and changes nothing on disk, so a cut after it would repeat
        // the previous one.
        if (records[k].op == test::DiskOp::Mark) continue;
        size_t frameEnd = 0;
        for (size_t f : frameEnds)
            if (f <= k) frameEnd = f;
        // What must be there: the state at the last frame's end, or any newer one up to the
        // commit under way at the cut.
        size_t lo = 0, acked = 0, hi = states.size() - 1;
        for (size_t s = 0; s < states.size(); ++s) {
            if (states[s].record <= frameEnd) lo = s;
            if (states[s].record <= k) acked = s;
        }
        // Walks down so that hi ends at the first state announced after the cut. Its data may
        // already be on disk, because the announcement follows the commit. If there is none, hi
        // stays at the last state.
        for (size_t s = states.size(); s-- > 0;)
            if (states[s].record > k) hi = s;
        for (const test::CutModel model : {test::CutModel::Synced, test::CutModel::Sectors}) {
            Figures& fig = figures[int(model)];
            ++fig.cuts;
            test::WriteFolder(folder / "cut", disk.AfterCut(model, uint32_t(k)));
            const Opened o = Launch(folder / "cut");
            fig.damaged += !o.warnings.empty();
            // states.size() stands for no match. Should several states share a digest, the latest
            // one up to hi is taken.
            size_t found = states.size();
            for (size_t s = 0; s <= hi; ++s)
                if (states[s].digest == o.digest) found = s;
            const bool older = found == states.size() || found < lo;
            fig.olderThanFrame += older;
            // Counted but not asserted: a change made after the last frame end may be lost even if
            // the store had accepted it.
            fig.acknowledged += found == states.size() || found < acked;
            bool purchase = false;
            // Goes through the states that were lost, from the one after found up to lo, or from 0
            // if nothing matched. With found 1 and lo 3 these are states 2 and 3.
            for (size_t s = found == states.size() ? 0 : found + 1; older && s <= lo; ++s)
                purchase = purchase || states[s].purchase;
            fig.purchases += purchase;
            EXPECT_FALSE(older) << (model == test::CutModel::Synced ? "synced" : "sectors")
                                << " model, cut after record " << k << ": the store is "
                                << (found == states.size() ? "in no state the session made"
                                                           : "older than the last frame")
                                << " (" << o.digest << ")";
            // The message is built only when the check fails, so warnings[0] is not read from an
            // empty list.
            EXPECT_TRUE(o.warnings.empty()) << "cut after record " << k << ": " << o.warnings[0];
        }
    }
    // Printed on success as well, since the number of acknowledged changes lost appears nowhere
    // else.
    for (const test::CutModel model : {test::CutModel::Synced, test::CutModel::Sectors}) {
        const Figures& f = figures[int(model)];
        std::printf(
            "%s model: %d cuts; %d lost a change of an earlier frame (%d a purchase), "
            "%d lost a change the store had acknowledged, %d found the store damaged\n",
            model == test::CutModel::Synced ? "synced" : "sectors", f.cuts, f.olderThanFrame,
            f.purchases, f.acknowledged, f.damaged);
    }
}

// A store whose keys are read back, less a damaged leaf in the middle.
std::string DamagedStore(const fs::path& folder) {
    fs::create_directories(folder);
    fs::permissions(folder, fs::perms::owner_all);
    const fs::path file = folder / "prefs.db";
    {
        std::string error;
        auto store = SqlitePreferenceStore::Open(file, &error);
        // 600 values of 200 bytes come to about 120 KB, or some 30 pages of 4096 bytes, so the
        // page at index 20 overwritten below lies inside the data.
        for (int i = 0; i < 600; ++i)
            store->SetString("k" + std::to_string(1000 + i), std::string(200, 'v'));
        store->SetString("coin", "123456789012345678901234567890");
    }
    // The block above has closed the store, so the file is read and altered with no connection
    // open on it.
    std::string bytes = test::ReadBytes(file);
    std::fill_n(bytes.begin() + 20 * 4096, 4096, '\xAB');
    test::WriteBytes(file, bytes);
    return bytes;
}

TEST(PowerCut, ARescueKilledOrCutAnywhereLeavesTheRowsForTheNextLaunch) {
    test::TempFolder folder;
    const std::string damaged = DamagedStore(folder / "fixture");
    // The rows a rescue left alone brings over.
    fs::copy(folder / "fixture", folder / "whole");
    ASSERT_EQ(Record("open", folder / "whole", folder / "whole.log"), 0);
    const std::string rescued = Launch(folder / "whole").digest;
    // If the undisturbed rescue brought over nothing, every comparison below would hold for an
    // empty store too.
    ASSERT_NE(rescued, test::StoreDigest({}));

    // A kill just before each change the rescue makes.
    int kills = 0;
    // Has no upper bound: once at is beyond the last change, the program is not killed, exits with
    // 0 and ends the loop.
    for (long at = 1;; ++at) {
        std::error_code ec;
        // Each round starts from a new copy of the damaged store, so no round builds on what an
        // earlier one repaired.
        fs::remove_all(folder / "run", ec);
        fs::copy(folder / "fixture", folder / "run");
        const int status = Record("open", folder / "run", folder / "run.log", at);
        if (status == 0) break;
        ASSERT_EQ(status, -SIGKILL);
        ++kills;
        const Opened next = Launch(folder / "run");
        EXPECT_EQ(next.digest, rescued) << "killed before change " << at;
        bool kept = false;
        // One complete copy among the files with this prefix is enough, so a partial one left by
        // the kill does not fail the check.
        for (const fs::path& p : test::FilesStartingWith(folder / "run", "prefs.db.damaged-"))
            kept = kept || test::ReadBytes(p) == damaged;
        EXPECT_TRUE(kept) << "killed before change " << at << ": the damaged file is kept whole";
    }
    // Guards against a loop that ended at once because the kill never took effect.
    EXPECT_GT(kills, 10);

    // A power cut after each record of it, in both models.
    const std::vector<test::DiskRecord> records = test::ReadDiskLog(folder / "whole.log");
    test::DiskReplay disk;
    for (size_t k = 0; k < records.size(); ++k) {
        disk.Apply(records[k]);
        for (const test::CutModel model : {test::CutModel::Synced, test::CutModel::Sectors}) {
            test::WriteFolder(folder / "cut", disk.AfterCut(model, uint32_t(k)));
            EXPECT_EQ(Launch(folder / "cut").digest, rescued) << "cut after record " << k;
        }
    }
}

TEST(PowerCut, LeavingSyncsTheSixteenRemindersOnce) {
    test::TempFolder folder;
    fs::create_directories(folder / "data");
    fs::permissions(folder / "data", fs::perms::owner_all);
    ASSERT_EQ(Record("leave", folder / "data", folder / "log"), 0);
    bool inside = false;
    int syncs = 0;
    for (const test::DiskRecord& r : test::ReadDiskLog(folder / "log")) {
        // The mark "leave" opens the counted stretch and whichever mark comes next closes it, so
        // syncs from before or after leaving are not counted.
        if (r.op == test::DiskOp::Mark) inside = r.data == "leave";
        syncs += inside && r.op == test::DiskOp::Sync;
    }
    EXPECT_EQ(syncs, 1);
}

}  // namespace
}  // namespace vt
