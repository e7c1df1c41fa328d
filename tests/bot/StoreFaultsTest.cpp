// The store in trouble while the game runs, through the built game: a file another program
// holds locked, a full disk, a symlinked "-wal", a second game on the same folder. The session
// plays from the stored balance, nothing waits, and what could not be saved is named at quit.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <spawn.h>
#include <sqlite3.h>
#include <sys/mount.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <sstream>

#include "ChildProcess.h"
#include "GameFolder.h"

extern char** environ;

namespace vt::bot {
namespace {

namespace fs = std::filesystem;
using e2e::GameFolder;
using e2e::ProcessResult;
using nlohmann::json;

std::vector<std::string> GameLines(const ProcessResult& r) {
    std::vector<std::string> lines;
    for (const std::string& line : r.ErrLines())
        if (line.rfind("vantoola:", 0) == 0) lines.push_back(line);
    return lines;
}

json ReadJson(const std::string& path) {
    std::ifstream in(path);
    std::stringstream ss;
    ss << in.rdbuf();
    return json::parse(ss.str(), nullptr, false);
}

std::string PrefText(const json& prefs, const std::string& key) {
    if (!prefs.contains(key)) return "(absent)";
    const json& v = prefs[key]["value"];
    return v.is_string() ? v.get<std::string>() : v.dump();
}

// A folder after one launch, with a balance the player would not want to lose, everything in
// the main file as after a clean quit.
void Played(const GameFolder& g) {
    ASSERT_EQ(g.Vantoola({"--headless", "--frames", "30"}).exitCode, 0);
    g.SetPref("coin", std::string("987654321987654321987654321"));
    ASSERT_EQ(g.Vantoola({"prefs"}).exitCode, 0);
}

// Another program's connection to a file of the folder.
struct Holder {
    sqlite3* db = nullptr;
    explicit Holder(const std::string& file, const char* sql) {
        EXPECT_EQ(sqlite3_open(file.c_str(), &db), SQLITE_OK);
        char* msg = nullptr;
        EXPECT_EQ(sqlite3_exec(db, sql, nullptr, nullptr, &msg), SQLITE_OK) << (msg ? msg : "");
        sqlite3_free(msg);
    }
    ~Holder() {
        sqlite3_exec(db, "ROLLBACK", nullptr, nullptr, nullptr);
        sqlite3_close(db);
    }
};

// ---- a store that cannot be written at launch ----------------------------------------------

struct UnwritableCase {
    const char* name;
    // Sets the fault up on the played folder; the returned object takes it away when destroyed.
    std::function<std::shared_ptr<void>(const GameFolder& g, std::string* skip)> fault;
};
void PrintTo(const UnwritableCase& c, std::ostream* os) { *os << c.name; }

class UnwritableStoreAtLaunch : public ::testing::TestWithParam<UnwritableCase> {};

TEST_P(UnwritableStoreAtLaunch, PlaysFromTheStoredBalanceAndNamesWhatItCouldNotSave) {
    GameFolder g;
    const fs::path data = g.dataDir();
    std::string skip;
    std::shared_ptr<void> fault;
    if (GetParam().name == std::string("full disk")) {
        // The fault needs the folder on its own small file system, before the first launch.
        fault = GetParam().fault(g, &skip);
        if (!skip.empty()) GTEST_SKIP() << skip;
        Played(g);
        // Fill what is left.
        std::ofstream filler(data / "filler", std::ios::binary);
        const std::string block(4096, 'x');
        while (filler.write(block.data(), block.size())) {
        }
    } else {
        Played(g);
        fault = GetParam().fault(g, &skip);
        if (!skip.empty()) GTEST_SKIP() << skip;
    }
    ProcessResult r =
        g.Vantoola({"--headless", "--frames", "60", "--dump-state", g.Scratch("dump.json")});
    ASSERT_FALSE(r.crashed) << r.Describe();
    ASSERT_EQ(r.exitCode, 0) << r.Describe();
    const json dump = ReadJson(g.Scratch("dump.json"));
    ASSERT_TRUE(dump.is_object()) << r.Describe();
    EXPECT_EQ(dump["statics"]["GameManager"]["Coin"], "987654321987654321987654321")
        << "the session started from the stored balance\n"
        << r.Describe();
    // A line for each service it cannot write at launch, and one at quit for each that lost
    // something, naming it.
    const auto lines = GameLines(r);
    EXPECT_LE(lines.size(), 4u) << r.Describe();
    int named = 0;
    for (const std::string& line : lines)
        named += line.find("could not save") != std::string::npos &&
                 line.find("GamePlayedCounter = 2") != std::string::npos;
    EXPECT_EQ(named, 1) << "the quit line names what was not saved\n" << r.Describe();

    // The fault gone, the store is as the player left it.
    fault.reset();
    std::error_code ec;
    fs::remove(data / "filler", ec);
    const json prefs = g.Prefs();
    EXPECT_EQ(PrefText(prefs, "coin"), "987654321987654321987654321");
    EXPECT_EQ(PrefText(prefs, "GamePlayedCounter"), "1");
    EXPECT_EQ(prefs.size(), 87u);
}

INSTANTIATE_TEST_SUITE_P(
    Store, UnwritableStoreAtLaunch,
    ::testing::Values(
        UnwritableCase{"exclusive lock",
                       [](const GameFolder& g, std::string*) -> std::shared_ptr<void> {
                           return std::make_shared<Holder>(
                               g.dataDir() + "/prefs.db",
                               "PRAGMA locking_mode=EXCLUSIVE; BEGIN EXCLUSIVE");
                       }},
        UnwritableCase{"symlinked wal",
                       [](const GameFolder& g, std::string*) -> std::shared_ptr<void> {
                           const std::string wal = g.dataDir() + "/prefs.db-wal";
                           fs::create_symlink(g.Scratch("elsewhere-wal"), wal);
                           return std::shared_ptr<void>(nullptr, [wal](void*) { fs::remove(wal); });
                       }},
        UnwritableCase{
            "full disk",
            [](const GameFolder& g, std::string* skip) -> std::shared_ptr<void> {
                if (geteuid() != 0) {
                    *skip = "a full disk needs a small tmpfs, and mounting one needs root";
                    return nullptr;
                }
                fs::create_directories(g.dataDir());
                if (mount("tmpfs", g.dataDir().c_str(), "tmpfs", 0, "size=1m,mode=0700") != 0) {
                    *skip = std::string("cannot mount a tmpfs: ") + std::strerror(errno);
                    return nullptr;
                }
                const std::string dir = g.dataDir();
                return std::shared_ptr<void>(nullptr, [dir](void*) {
                    // Keep the files for the checks after the fault: copy them out.
                    const std::string keep = dir + ".kept";
                    fs::copy(dir, keep, fs::copy_options::recursive);
                    umount2(dir.c_str(), MNT_DETACH);
                    for (const auto& e : fs::directory_iterator(keep))
                        if (e.path().filename() != "filler")
                            fs::copy(e.path(), fs::path(dir) / e.path().filename());
                    fs::remove_all(keep);
                });
            }}),
    [](const auto& info) {
        std::string n = info.param.name;
        for (char& c : n)
            if (c == ' ') c = '_';
        return n;
    });

// ---- a lock taken while the game runs -------------------------------------------------------

TEST(HeldStoreLock, TheRunPlaysEveryFrameAndQuitNamesWhatTheLockKeptOut) {
    GameFolder g;
    Played(g);
    const auto run = [&](const std::string& dump) {
        return g.Vantoola({"--headless", "--frames", "120", "--dump-state", g.Scratch(dump)});
    };
    ProcessResult free = run("free.json");
    ASSERT_EQ(free.exitCode, 0) << free.Describe();
    std::string locked;
    {
        // A writer holding the lock for the whole run (as `sqlite3 prefs.db` with BEGIN
        // IMMEDIATE would).
        Holder other(g.dataDir() + "/prefs.db", "BEGIN IMMEDIATE");
        ProcessResult r = run("locked.json");
        ASSERT_EQ(r.exitCode, 0) << r.Describe();
        const auto lines = GameLines(r);
        ASSERT_EQ(lines.size(), 2u) << "one line when the first write waits, one at quit\n"
                                    << r.Describe();
        EXPECT_NE(lines[0].find("locked"), std::string::npos) << lines[0];
        EXPECT_NE(lines[1].find("could not save"), std::string::npos) << lines[1];
        EXPECT_NE(lines[1].find("GamePlayedCounter = 3"), std::string::npos) << lines[1];
        locked = g.Scratch("locked.json");
    }
    const json a = ReadJson(g.Scratch("free.json")), b = ReadJson(locked);
    EXPECT_EQ(a["frame"], b["frame"]);
    EXPECT_EQ(a["statics"]["GameManager"], b["statics"]["GameManager"])
        << "the locked run played as the free one did";
    // The locked run's counter is lost, as its quit line said; the free run's is there.
    EXPECT_EQ(PrefText(g.Prefs(), "GamePlayedCounter"), "2");
}

// ---- two games on one data folder -----------------------------------------------------------

// Starts the game without waiting for it.
pid_t Spawn(const std::vector<std::string>& args, const std::string& errFile) {
    std::vector<char*> argv;
    for (const std::string& a : args) argv.push_back(const_cast<char*>(a.c_str()));
    argv.push_back(nullptr);
    posix_spawn_file_actions_t fa;
    posix_spawn_file_actions_init(&fa);
    posix_spawn_file_actions_addopen(&fa, 2, errFile.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
    posix_spawn_file_actions_addopen(&fa, 1, "/dev/null", O_WRONLY, 0);
    pid_t pid = -1;
    EXPECT_EQ(posix_spawn(&pid, argv[0], &fa, nullptr, argv.data(), environ), 0);
    posix_spawn_file_actions_destroy(&fa);
    return pid;
}

// True once the process holds an flock on the file (the kernel's lock table says so).
bool HoldsFlock(pid_t pid, const fs::path& file) {
    struct stat st {};
    if (stat(file.c_str(), &st) != 0) return false;
    std::ifstream locks("/proc/locks");
    std::string line;
    const std::string inode = ":" + std::to_string(st.st_ino) + " ";
    while (std::getline(locks, line)) {
        if (line.find("FLOCK") != std::string::npos &&
            line.find(" " + std::to_string(pid) + " ") != std::string::npos &&
            line.find(inode) != std::string::npos)
            return true;
    }
    return false;
}

TEST(SecondInstance, IsRefusedWhileTheFirstRunsAndWelcomeOnceItEndsHoweverItEnds) {
    GameFolder g;
    Played(g);
    const fs::path lockFile = fs::path(g.dataDir()) / "instance.lock";
    for (const int endSignal : {SIGTERM, SIGKILL}) {
        SCOPED_TRACE(endSignal == SIGTERM ? "first ends by SIGTERM" : "first killed");
        // The first game plays on until told to stop.
        const std::string playedBefore = PrefText(g.Prefs(), "GamePlayedCounter");
        const std::string firstDump = g.Scratch("first.json");
        fs::remove(firstDump);
        const pid_t first = Spawn({VANTOOLA_BINARY, "--headless", "--autoplay", "--dump-state",
                                   firstDump, "--data-dir", g.dataDir()},
                                  g.Scratch("first.err"));
        ASSERT_GT(first, 0);
        bool held = false;
        for (int i = 0; i < 3000 && !held; ++i) {
            held = HoldsFlock(first, lockFile);
            if (!held) usleep(10000);
        }
        ASSERT_TRUE(held) << "the first game never took the folder's lock";
        // ...and has started its scene (its start counts one more game played).
        bool started = false;
        for (int i = 0; i < 3000 && !started; ++i) {
            started = PrefText(g.Prefs(), "GamePlayedCounter") != playedBefore;
            if (!started) usleep(10000);
        }
        ASSERT_TRUE(started) << "the first game never started playing";
        ProcessResult second =
            g.Vantoola({"--headless", "--frames", "30", "--dump-state", g.Scratch("second.json")});
        EXPECT_FALSE(second.crashed) << second.Describe();
        EXPECT_NE(second.exitCode, 0) << second.Describe();
        const auto lines = GameLines(second);
        ASSERT_EQ(lines.size(), 1u) << second.Describe();
        EXPECT_NE(lines[0].find("already running"), std::string::npos) << lines[0];
        EXPECT_NE(lines[0].find(g.dataDir()), std::string::npos) << lines[0];

        kill(first, endSignal);
        int status = 0;
        ASSERT_EQ(waitpid(first, &status, 0), first);
        EXPECT_FALSE(fs::exists(g.Scratch("second.json"))) << "the refused game did not play";
        if (endSignal == SIGTERM) {
            EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << status;
            // The store holds the balance the first game ended with, nobody else's.
            const json ended = ReadJson(firstDump);
            ASSERT_TRUE(ended.is_object());
            EXPECT_EQ(PrefText(g.Prefs(), "coin"),
                      ended["statics"]["GameManager"]["Coin"].get<std::string>());
        }

        ProcessResult after = g.Vantoola({"--headless", "--frames", "30"});
        EXPECT_EQ(after.exitCode, 0) << "the lock went with the first game\n" << after.Describe();
    }
}

}  // namespace
}  // namespace vt::bot
