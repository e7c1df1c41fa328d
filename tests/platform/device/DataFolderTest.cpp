// The data folder and the game's files in it: nothing the game opens there leads out of it
// (a link, a FIFO), and what it keeps there is the player's alone.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <functional>

#include "DeviceTestSupport.h"
#include "platform/device/DataFolder.h"
#include "platform/device/InstanceLock.h"
#include "platform/device/LibnotifyNotifier.h"
#include "platform/device/LocalAnalytics.h"
#include "platform/device/LocalNotificationScheduler.h"
#include "platform/device/SqlitePreferenceStore.h"

namespace vt {
namespace {
namespace fs = std::filesystem;
using test::LogCapture;
using test::TempFolder;

// Reads with lstat, so a link reports its own mode and not its target's. The mask 07777 keeps the
// setuid, setgid and sticky bits next to the permissions, so 01777 and 0777 stay different. If
// lstat fails, the test is marked failed and the zeroed struct yields 0.
unsigned ModeOf(const fs::path& p) {
    struct stat st {};
    EXPECT_EQ(lstat(p.c_str(), &st), 0) << p;
    return st.st_mode & 07777;
}

// Errors are appended after the warnings, so the result is ordered by level and not by time. It
// suits a search for a text, not a check of which line came first.
std::vector<std::string> AllLines(const LogCapture& log) {
    auto lines = log.Lines(LogLevel::Warning);
    for (auto& e : log.Lines(LogLevel::Error)) lines.push_back(e);
    return lines;
}

// Fills the folder with obstacles before the probe runs, then compares the number of entries and
// the victim's bytes afterwards. A probe that follows a link changes the bytes, and one that opens
// a FIFO blocks.
TEST(PrepareDataFolder, TheWriteProbeNeverOpensWhatIsAlreadyThere) {
    TempFolder outside, data;
    const fs::path victim = outside / "notes.txt";
    test::WriteBytes(victim, "the player's own file");
    // Whatever name the probe picks, a link or a FIFO already sits there.
    fs::create_symlink(victim, data / ".write-test");
    ASSERT_EQ(mkfifo((data / ".write-test.fifo").c_str(), 0600), 0);
    // The test calls PrepareDataFolder in its own process, so getpid() here is the pid the probe
    // sees too. Even numbers become FIFOs and odd ones links, which gives 30 of each.
    for (int n = 0; n < 60; ++n) {
        const fs::path name =
            data / (".write-test-" + std::to_string(getpid()) + "-" + std::to_string(n));
        if (n % 2) {
            fs::create_symlink(victim, name);
        } else {
            ASSERT_EQ(mkfifo(name.c_str(), 0600), 0);
        }
    }
    std::string error;
    ASSERT_TRUE(PrepareDataFolder(data.path(), &error)) << error;  // a FIFO opened would hang here
    // All the links point at this one file, so a write through whichever link would show here.
    EXPECT_EQ(test::ReadBytes(victim), "the player's own file");
    // 62 is .write-test, .write-test.fifo and the 60 numbered names. More would mean a leftover of
    // the probe, fewer that it deleted something it had not made.
    EXPECT_EQ(std::distance(fs::directory_iterator(data.path()), fs::directory_iterator()), 62)
        << "the probe leaves nothing behind and removes nothing";
}

// Each of the game's files, with a link, a FIFO or a second name of a file outside the data
// folder where it or one of SQLite's side files goes.
enum class TrapKind { SymbolicLink, Fifo, HardLink };

// One obstacle: file and suffix joined give its name in the data folder, so "prefs.db" with "-wal"
// is put at prefs.db-wal. The name becomes part of the test's name, so it must be unique and hold
// only letters, digits or underscores.
struct Trap {
    const char* name;
    const char* file;    // the game's file
    const char* suffix;  // "" for the file itself, "-wal", "-shm"
    TrapKind kind;
};

// Without this operator GoogleTest would print a failing parameter as raw bytes, mostly pointer
// values.
std::ostream& operator<<(std::ostream& os, const Trap& t) { return os << t.name; }

class TrappedFile : public ::testing::TestWithParam<Trap> {};

// Sets a single trap, then opens the preferences, the analytics and the schedule all the same. One
// body thus serves each trapped file, and it also shows that the two others do not stumble over
// the trap.
TEST_P(TrappedFile, IsNotFollowedAndSaysWhy) {
    const Trap& t = GetParam();
    TempFolder outside, data;
    const fs::path victim = outside / "target", trap = data / (std::string(t.file) + t.suffix);
    test::WriteBytes(victim, "someone else's bytes");
    // Set outright because the umask shapes the mode of a new file. 0644 also differs from the
    // 0600 that the game's own files get, so a chmod that reaches the victim is noticed.
    ASSERT_EQ(chmod(victim.c_str(), 0644), 0);
    if (t.kind == TrapKind::Fifo) {
        ASSERT_EQ(mkfifo(trap.c_str(), 0600), 0);
    } else if (t.kind == TrapKind::HardLink) {
        // A hard link shares the inode with the victim, so no link is there to be followed, yet a
        // write or a chmod by the trap's name would change the victim.
        fs::create_hard_link(victim, trap);
    } else {
        fs::create_symlink(victim, trap);
    }
    // Capturing starts before the stores are opened, because the refusal may be logged while they
    // open.
    LogCapture log;
    {
        // The block ends the lives of all three objects before the checks below, so what they
        // write on closing is covered as well.
        auto prefs = OpenPreferenceStore(data.path());
        prefs->SetString("coin", "12");
        LocalAnalytics analytics(data.path());
        analytics.Report("level_start");
        analytics.Flush();
        LocalNotificationScheduler schedule(data.path());
        schedule.Send("Vantoola_channel_8", "t", "b", std::chrono::system_clock::now());
        EXPECT_EQ(prefs->GetString("coin"), "12") << "the session goes on in memory";
    }
    EXPECT_EQ(test::ReadBytes(victim), "someone else's bytes");
    EXPECT_EQ(ModeOf(victim), 0644u) << "its mode is not ours to change";
    // The one entry is the victim itself. A database opened through a link could put its side
    // files next to the target, for example target-wal, and the count would rise.
    EXPECT_EQ(std::distance(fs::directory_iterator(outside.path()), fs::directory_iterator()), 1)
        << "nothing was created outside the data folder";
    // The trap must still be what it was, neither deleted nor replaced by a regular file.
    // symlink_status looks at the entry itself, and a link count of 2 means that the target and
    // the trap still name the same inode.
    if (t.kind == TrapKind::Fifo) {
        EXPECT_TRUE(fs::is_fifo(fs::symlink_status(trap)));
    } else if (t.kind == TrapKind::HardLink) {
        EXPECT_EQ(fs::hard_link_count(victim), 2u);
    } else {
        EXPECT_TRUE(fs::is_symlink(trap));
    }
    const auto lines = AllLines(log);
    // For a side file the line must hold the trap's full path, such as the one ending in
    // prefs.db-wal. For the file itself a message that mentions a symbolic link is accepted too,
    // even without the path.
    const bool named = std::any_of(lines.begin(), lines.end(), [&](const std::string& l) {
        return l.find(trap.string()) != std::string::npos ||
               (*t.suffix == 0 && l.find("symbolic link") != std::string::npos);
    });
    EXPECT_TRUE(named) << "a line says which file is in the way";
}

INSTANTIATE_TEST_SUITE_P(
    Files, TrappedFile,
    ::testing::Values(
        Trap{"StoreIsALink", "prefs.db", "", TrapKind::SymbolicLink},
        Trap{"StoreWalIsALink", "prefs.db", "-wal", TrapKind::SymbolicLink},
        Trap{"StoreShmIsALink", "prefs.db", "-shm", TrapKind::SymbolicLink},
        Trap{"StoreWalIsAFifo", "prefs.db", "-wal", TrapKind::Fifo},
        Trap{"StoreIsAHardLink", "prefs.db", "", TrapKind::HardLink},
        Trap{"StoreWalIsAHardLink", "prefs.db", "-wal", TrapKind::HardLink},
        Trap{"StoreShmIsAHardLink", "prefs.db", "-shm", TrapKind::HardLink},
        Trap{"OutboxIsALink", "analytics.db", "", TrapKind::SymbolicLink},
        Trap{"OutboxWalIsALink", "analytics.db", "-wal", TrapKind::SymbolicLink},
        Trap{"OutboxWalIsAHardLink", "analytics.db", "-wal", TrapKind::HardLink},
        Trap{"PendingEventsAreALink", "analytics.pending", "", TrapKind::SymbolicLink},
        Trap{"ScheduleIsALink", "notifications.db", "", TrapKind::SymbolicLink},
        Trap{"ScheduleShmIsAFifo", "notifications.db", "-shm", TrapKind::Fifo},
        Trap{"ScheduleShmIsAHardLink", "notifications.db", "-shm", TrapKind::HardLink}),
    [](const auto& info) { return std::string(info.param.name); });

// Tries both obstacles in turn at the lock file's path. The link must not lead to the lock being
// held and the error must name the path; for the FIFO it is enough that the call returns.
TEST(InstanceLock, ALinkOrAFifoAtTheLockFileIsNeitherFollowedNorWaitedOn) {
    TempFolder outside, data;
    const fs::path victim = outside / "target";
    test::WriteBytes(victim, "someone else's bytes");
    fs::create_symlink(victim, InstanceLockFile(data.path()));
    std::unique_ptr<InstanceLock> lock;
    std::string error;
    EXPECT_NE(InstanceLock::Take(data.path(), &lock, &error), InstanceLock::Outcome::Held);
    EXPECT_NE(error.find(InstanceLockFile(data.path()).string()), std::string::npos) << error;
    EXPECT_EQ(test::ReadBytes(victim), "someone else's bytes");

    // Removes the link and not its target. It has to go first, since mkfifo fails on a name that
    // is already taken.
    fs::remove(InstanceLockFile(data.path()));
    ASSERT_EQ(mkfifo(InstanceLockFile(data.path()).c_str(), 0600), 0);
    (void)InstanceLock::Take(data.path(), &lock, &error);  // an open that waited would hang here
}

// ---- what the game keeps is the player's alone ---------------------------------------------

TEST(PrepareDataFolder, AFolderOpenToOthersIsClosedOnceWithOneWarning) {
    // The data folder is nested one level down so that the mode of its parent can be watched as
    // well.
    TempFolder parent;
    const fs::path data = parent / "vantoola";
    fs::create_directory(data);
    // create_directory is subject to the umask, which would turn 0777 into 0755 under 022. chmod
    // sets the exact mode that the warning has to quote.
    chmod(data.c_str(), 0777);
    chmod(parent.path().c_str(), 0755);
    LogCapture log;
    std::string error;
    ASSERT_TRUE(PrepareDataFolder(data, &error)) << error;
    EXPECT_EQ(ModeOf(data), 0700u);
    // The second call finds the folder at 0700 already, so the number of warnings must stay at
    // one.
    ASSERT_TRUE(PrepareDataFolder(data, &error)) << error;
    const auto warnings = log.Lines(LogLevel::Warning);
    ASSERT_EQ(warnings.size(), 1u);
    EXPECT_NE(warnings[0].find(data.string()), std::string::npos) << warnings[0];
    EXPECT_NE(warnings[0].find("0777"), std::string::npos) << warnings[0];
    EXPECT_EQ(ModeOf(parent.path()), 0755u) << "only the data folder itself is ours";

    // A shared folder such as /tmp (sticky, everyone's) is not ours to close.
    const fs::path shared = parent / "shared";
    // This folder has the same owner as the first one and the same 0777 permissions. Only the
    // sticky bit tells them apart, and with it the mode is kept and no warning is added.
    fs::create_directory(shared);
    chmod(shared.c_str(), 01777);
    ASSERT_TRUE(PrepareDataFolder(shared, &error)) << error;
    EXPECT_EQ(ModeOf(shared), 01777u);
    EXPECT_EQ(log.Lines(LogLevel::Warning).size(), 1u);

    // Someone else's folder that others may write in is refused: any of them could put a store
    // of their own there. Only root can give a folder away to make one.
    if (geteuid() != 0) return;
    const fs::path theirs = parent / "theirs";
    fs::create_directory(theirs);
    ASSERT_EQ(chown(theirs.c_str(), 65534, 65534), 0);
    // 0777 lets everyone write and 0775 only the group, and both are refused. The mode must come
    // back unchanged, so a refusal may not first try to close the folder.
    for (const unsigned mode : {0777u, 0775u}) {
        chmod(theirs.c_str(), mode);
        EXPECT_FALSE(PrepareDataFolder(theirs, &error)) << std::oct << mode;
        EXPECT_NE(error.find(theirs.string() + " belongs to another user"), std::string::npos)
            << error;
        EXPECT_EQ(ModeOf(theirs), mode) << "not ours to change";
    }
    chmod(theirs.c_str(), 0755);  // only its owner (and root) may write in it
    EXPECT_TRUE(PrepareDataFolder(theirs, &error)) << error;
}

TEST(DataFolderFiles, AreCreatedForThePlayerOnlyAndOldOnesAreClosed) {
    TempFolder data;
    // With a fixed umask of 022 a file created with the usual 0666 would end up as 0644. The 0600
    // expected below can therefore not come from the umask of whoever runs the test.
    const mode_t saved = umask(022);
    {
        auto prefs = OpenPreferenceStore(data.path());
        prefs->SetInt("Sound", 1);
        LocalAnalytics analytics(data.path());
        analytics.Report("level_start");
        analytics.Flush();
        LocalNotificationScheduler schedule(data.path());
        schedule.Send("Vantoola_channel_8", "t", "b", std::chrono::system_clock::now());
        // The folder is walked while the stores are still open, so side files that exist only
        // during a session are checked too.
        for (const auto& e : fs::directory_iterator(data.path()))
            EXPECT_EQ(ModeOf(e.path()), 0600u) << e.path();
    }
    // A store written before keeps its values and is closed to others at the next open.
    for (const auto& e : fs::directory_iterator(data.path())) chmod(e.path().c_str(), 0644);
    {
        auto prefs = OpenPreferenceStore(data.path());
        EXPECT_EQ(prefs->GetInt("Sound"), 1);
        EXPECT_EQ(ModeOf(PreferenceFile(data.path())), 0600u);
    }
    // The umask belongs to the whole process and would leak into later tests. The checks above are
    // EXPECT and not ASSERT, so a failed one does not return before this line.
    umask(saved);
}

// Each pair is an input and its exact escaped form: &, < and > are replaced while quotes and UTF-8
// bytes pass through. An input that already reads &amp; is escaped again to &amp;amp;, so the
// player sees the text as it was stored.
TEST(NotificationMarkup, StoredTextsCannotAddMarkupAndTheGamesTextsAreUnchanged) {
    struct Case {
        std::string in, out;
    } cases[] = {
        {"<a href=\"https://x\">win</a> & <img src=\"/etc/x\"/>",
         "&lt;a href=\"https://x\"&gt;win&lt;/a&gt; &amp; &lt;img src=\"/etc/x\"/&gt;"},
        {"&amp; stays visible", "&amp;amp; stays visible"},
        {"Can you get more animals ?", "Can you get more animals ?"},
        {"Lots of animals are prepared for you. Come and play!",
         "Lots of animals are prepared for you. Come and play!"},
        {"It's a pleasure. \xE2\x9D\xA4\xEF\xB8\x8F", "It's a pleasure. \xE2\x9D\xA4\xEF\xB8\x8F"},
    };
    for (const Case& c : cases) EXPECT_EQ(EscapeNotificationMarkup(c.in), c.out);
}

}  // namespace
}  // namespace vt
