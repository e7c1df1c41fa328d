// Bad data from outside at start-up, each time through the built game: a store whose keys
// hold the wrong type or values out of range, a damaged store file, a data folder the game
// cannot write, a damaged input script, no sound device and no notification service. Each
// time the game starts (or, for an input script, refuses with one line), says in one
// warning line what it could not use, and loses nothing the player had.
#include <gtest/gtest.h>
#include <sqlite3.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <optional>
#include <set>
#include <sstream>

#include "ChildProcess.h"
#include "GameFolder.h"

namespace vt::bot {
namespace {

namespace fs = std::filesystem;
using e2e::GameFolder;
using e2e::ProcessResult;
using e2e::ReadFile;
using nlohmann::json;

std::string Text(const json& prefsEntry) {
    if (prefsEntry.is_null()) return "";
    const json& v = prefsEntry["value"];
    return v.is_string() ? v.get<std::string>() : v.dump();
}

// The game's own lines on standard error (libraries and drivers may add their own chatter).
std::vector<std::string> GameLines(const ProcessResult& r) { return r.GameLines(); }

// A folder that has seen one launch: every key written, as a player's would be.
void FirstLaunch(const GameFolder& g) {
    ProcessResult r = g.Vantoola({"--headless", "--frames", "30"});
    ASSERT_EQ(r.exitCode, 0) << r.Describe();
}

ProcessResult Start(const GameFolder& g, int frames = 40) {
    return g.Vantoola(
        {"--headless", "--frames", std::to_string(frames), "--dump-state", g.Scratch("dump.json")});
}

// ---- values in the store --------------------------------------------------------------------

struct StoredValue {
    const char* key;
    const char* type;  // "int" or "string", or "sql": an SQL literal put straight in the file
    std::string value;
    bool usable;                  // a value the game can take as it is
    const char* fault = nullptr;  // set while the game still gets this case wrong
    // For a usable value in another form: what the key holds after the start, in the game's own
    // form (the same number); unset when the start leaves it as it was.
    std::optional<json> rewrittenAs = std::nullopt;
};

void PutSql(const GameFolder& g, const std::string& key, const std::string& literal) {
    sqlite3* db = nullptr;
    ASSERT_EQ(sqlite3_open((g.dataDir() + "/prefs.db").c_str(), &db), SQLITE_OK);
    const std::string sql = "UPDATE prefs SET value = " + literal + " WHERE key = '" + key + "'";
    EXPECT_EQ(sqlite3_exec(db, sql.c_str(), nullptr, nullptr, nullptr), SQLITE_OK)
        << sqlite3_errmsg(db);
    EXPECT_EQ(sqlite3_changes(db), 1);
    sqlite3_close(db);
}

std::ostream& operator<<(std::ostream& os, const StoredValue& c) {
    return os << c.key << " = " << c.type << " \"" << c.value.substr(0, 24) << "\"";
}

class BadStoredValue : public ::testing::TestWithParam<StoredValue> {};

TEST_P(BadStoredValue, StartsWarnsOnceAndKeepsThePlayersValue) {
    const StoredValue& c = GetParam();
    // VANTOOLA_KNOWN_FAULTS=1 runs these too, to see whether a fix has landed.
    if (c.fault && !std::getenv("VANTOOLA_KNOWN_FAULTS"))
        GTEST_SKIP() << "known fault: " << c.fault;
    GameFolder g;
    FirstLaunch(g);
    if (std::string(c.type) == "sql") {
        PutSql(g, c.key, c.value);
    } else {
        ProcessResult set =
            g.Vantoola({"prefs", "set", c.key, std::string("--") + c.type, c.value});
        ASSERT_EQ(set.exitCode, 0) << set.Describe();
    }
    const json before = g.Prefs();
    ASSERT_TRUE(before.contains(c.key))
        << "the listing shows every key, whatever it holds: " << before.dump();

    ProcessResult r = Start(g);
    ASSERT_FALSE(r.crashed) << r.Describe();
    ASSERT_EQ(r.exitCode, 0) << r.Describe();
    auto lines = GameLines(r);
    if (c.usable) {
        EXPECT_TRUE(lines.empty()) << r.Describe();
    } else {
        ASSERT_EQ(lines.size(), 1u) << "one warning line for the value it could not use\n"
                                    << r.Describe();
        EXPECT_NE(lines[0].find(c.key), std::string::npos) << lines[0];
    }
    // Nothing the player had is gone: the key still holds it, or the one warning line quotes
    // it so that it can be put back.
    const json after = g.Prefs();
    EXPECT_EQ(after.size(), before.size());
    if (c.rewrittenAs) {
        EXPECT_EQ(after[c.key], *c.rewrittenAs);
    } else if (after[c.key] != before[c.key]) {
        ASSERT_FALSE(lines.empty()) << c.key << " was overwritten without a word";
        EXPECT_NE(lines[0].find("\"" + Text(before[c.key]) + "\""), std::string::npos)
            << c.key << " was " << before[c.key] << ", now " << after[c.key]
            << "; the warning: " << lines[0];
    }
}

const std::string k500Digits(500, '7');

INSTANTIATE_TEST_SUITE_P(
    Store, BadStoredValue,
    ::testing::Values(
        StoredValue{"coin", "string", "abc", false}, StoredValue{"coin", "string", "", false},
        StoredValue{"coin", "string", k500Digits, true},
        StoredValue{"buffaloLVL", "string", k500Digits, true},
        StoredValue{"buffaloValue", "string", "12x", false},
        StoredValue{"coin", "int", "5", true, nullptr, json{{"type", "string"}, {"value", "5"}}},
        // Blanks around a number and a leading plus are the number itself.
        StoredValue{"coin", "string", " 12", true, nullptr,
                    json{{"type", "string"}, {"value", "12"}}},
        StoredValue{"coin", "string", "12 ", true, nullptr,
                    json{{"type", "string"}, {"value", "12"}}},
        StoredValue{"coin", "string", "+3", true, nullptr,
                    json{{"type", "string"}, {"value", "3"}}},
        StoredValue{"coin", "string", "12,500", false},
        // Storage types the game never writes, as another program could leave them.
        StoredValue{"coin", "sql", "1234567.0", true, nullptr,
                    json{{"type", "string"}, {"value", "1234567"}}},
        // Past 64 bits SQLite keeps a REAL; its exact value is the number.
        StoredValue{"coin", "sql", "123456789012345678901234", true, nullptr,
                    json{{"type", "string"}, {"value", "123456789012345685803008"}}},
        StoredValue{"coin", "sql", "9000000000", true, nullptr,
                    json{{"type", "string"}, {"value", "9000000000"}}},
        StoredValue{"coin", "sql", "1.5", false}, StoredValue{"coin", "sql", "X'3132'", false},
        StoredValue{"coin", "sql", "NULL", false}, StoredValue{"buffaloValue", "sql", "2.0", true},
        StoredValue{"buffaloLVL", "sql", "X'00ff'", false},
        StoredValue{"gameRunCounter", "sql", "3.0", true},
        StoredValue{"GamePlayedCounter", "sql", "2147483648", false},
        StoredValue{"bestDistanse", "string", " 40", true},
        StoredValue{"Sound", "sql", "NULL", false}, StoredValue{"Vibrate", "string", "0", true},
        StoredValue{"coin", "string", "-5", false},
        StoredValue{"buffaloUpgradeCost", "string", "-5", false},
        StoredValue{"buffaloValue", "string", "", false},
        StoredValue{"buffaloBought", "string", "yes", false},
        StoredValue{"buffaloBought", "int", "2", false},
        StoredValue{"zebraBought", "int", "-1", false}, StoredValue{"Sound", "int", "2", false},
        StoredValue{"Vibrate", "int", "-1", false},
        StoredValue{"bestDistanse", "string", "far", false},
        StoredValue{"gameRunCounter", "int", "-1", false}));

// ---- the store file -------------------------------------------------------------------------

struct DamagedFile {
    const char* name;
    void (*damage)(const fs::path& file);
};

std::ostream& operator<<(std::ostream& os, const DamagedFile& c) { return os << c.name; }

class DamagedStoreFile : public ::testing::TestWithParam<DamagedFile> {};

TEST_P(DamagedStoreFile, IsKeptAsideAndTheGameStartsOnAFreshOne) {
    GameFolder g;
    FirstLaunch(g);
    g.SetPref("coin", std::string("1234"));
    const fs::path file = fs::path(g.dataDir()) / "prefs.db";
    // Everything in the main file, as after a clean quit, then damaged.
    ASSERT_EQ(g.Vantoola({"prefs"}).exitCode, 0);
    fs::remove(file.string() + "-wal");
    fs::remove(file.string() + "-shm");
    GetParam().damage(file);
    const std::string damaged = ReadFile(file);

    ProcessResult r = Start(g);
    ASSERT_EQ(r.exitCode, 0) << r.Describe();
    auto lines = GameLines(r);
    ASSERT_EQ(lines.size(), 1u) << r.Describe();
    EXPECT_NE(lines[0].find(file.string()), std::string::npos) << lines[0];
    // The damaged bytes are kept, untouched, beside the fresh store.
    int kept = 0;
    for (const auto& entry : fs::directory_iterator(g.dataDir()))
        if (entry.path().filename().string().rfind("prefs.db.", 0) == 0 &&
            entry.path().extension() != ".db" && ReadFile(entry.path()) == damaged)
            ++kept;
    EXPECT_EQ(kept, 1) << "the damaged file, byte for byte, beside the new one";
    json prefs = g.Prefs();
    EXPECT_EQ(Text(prefs["coin"]), "0");
    EXPECT_EQ(prefs.size(), 87u + 0) << "a complete fresh store";
}

INSTANTIATE_TEST_SUITE_P(
    File, DamagedStoreFile,
    ::testing::Values(
        DamagedFile{"garbage",
                    [](const fs::path& f) {
                        std::ofstream out(f, std::ios::binary | std::ios::trunc);
                        for (int i = 0; i < 5000; ++i) out.put(char((i * 7919) % 251));
                    }},
        DamagedFile{"truncated",
                    [](const fs::path& f) { fs::resize_file(f, fs::file_size(f) / 2 - 100); }},
        DamagedFile{"header only", [](const fs::path& f) { fs::resize_file(f, 100); }}));

// ---- the data folder, the input script, the devices -----------------------------------------

bool CanRunAsNobody() {
    return geteuid() == 0 && access("/usr/bin/setpriv", X_OK) == 0 &&
           std::system(
               "/usr/bin/setpriv --reuid=nobody --regid=nogroup --clear-groups " VANTOOLA_BINARY
               " --help >/dev/null 2>&1") == 0;
}

TEST(ReadOnlyDataFolder, PlaysFromWhatItCanReadAndWritesNothing) {
    GameFolder g;
    FirstLaunch(g);
    g.SetPref("coin", std::string("777"));
    ASSERT_EQ(g.Vantoola({"prefs"}).exitCode, 0);
    const fs::path data = g.dataDir();
    std::vector<std::string> prefix;
    if (CanRunAsNobody()) {
        // Root writes anywhere: the game runs as a user who may only read the folder.
        chmod(data.parent_path().c_str(), 0755);
        chmod(fs::path(g.Scratch("")).c_str(), 0777);
        chmod(data.c_str(), 0755);
        for (const auto& e : fs::directory_iterator(data)) chmod(e.path().c_str(), 0644);
        prefix = {"/usr/bin/setpriv", "--reuid=nobody", "--regid=nogroup", "--clear-groups"};
    } else if (geteuid() == 0) {
        GTEST_SKIP() << "root can write anywhere and there is no user nobody to run as";
    } else {
        chmod(data.c_str(), 0500);
    }
    const std::string before = ReadFile(data / "prefs.db");
    std::vector<std::string> argv = prefix;
    for (std::string a : {std::string(VANTOOLA_BINARY), std::string("--headless"),
                          std::string("--frames"), std::string("40"), std::string("--dump-state"),
                          g.Scratch("dump.json"), std::string("--data-dir"), data.string()})
        argv.push_back(a);
    ProcessResult r = e2e::RunProcess(argv, g.Scratch(""));
    chmod(data.c_str(), 0700);
    ASSERT_EQ(r.exitCode, 0) << r.Describe();
    // One line for each service that cannot keep what it is given, naming the folder, and at
    // quit one for each naming what the session changed and could not save (every launch
    // counts one more game; leaving schedules the reminders).
    auto lines = GameLines(r);
    ASSERT_EQ(lines.size(), 4u) << r.Describe();
    for (const std::string& line : lines)
        EXPECT_NE(line.find(data.string()), std::string::npos) << line;
    EXPECT_NE(lines[2].find("could not save"), std::string::npos) << r.Describe();
    EXPECT_NE(lines[2].find("GamePlayedCounter = 2"), std::string::npos) << r.Describe();
    EXPECT_EQ(lines[2].find("coin"), std::string::npos) << "the balance did not change\n"
                                                        << r.Describe();
    EXPECT_NE(lines[3].find(" reminders ("), std::string::npos) << r.Describe();
    json dump = json::parse(ReadFile(g.Scratch("dump.json")), nullptr, false);
    ASSERT_TRUE(dump.is_object());
    EXPECT_EQ(dump["statics"]["GameManager"]["Coin"], "777") << "the balance was read";
    EXPECT_EQ(ReadFile(data / "prefs.db"), before);
    EXPECT_EQ(Text(g.Prefs()["coin"]), "777");
}

TEST(UnwritableOutbox, TheGameQuitsCleanlyAndTheEventsWaitForTheNextLaunch) {
    GameFolder g;
    FirstLaunch(g);
    // A run that starts a level reports it, and the outbox file is made.
    const std::string script = g.Scratch("start.json");
    std::ofstream(script) << R"({"events": [{"t": 0.5, "type": "click", "target": "StartButton"},
                                           {"t": 1.5, "type": "quit"}]})";
    ASSERT_EQ(g.Vantoola({"--headless", "--input", script}).exitCode, 0);
    const fs::path data = g.dataDir(), outbox = data / "analytics.db";
    ASSERT_TRUE(fs::exists(outbox));
    const std::string before = g.Vantoola({"analytics"}).out;
    ASSERT_EQ(std::count(before.begin(), before.end(), '\n'), 1) << before;

    // The folder stays writable; only the outbox (and its side files) cannot be written.
    std::vector<std::string> argv;
    if (CanRunAsNobody()) {
        chmod(data.parent_path().c_str(), 0755);
        chmod(fs::path(g.Scratch("")).c_str(), 0777);
        chmod(script.c_str(), 0644);
        ASSERT_EQ(std::system(("chown -R nobody:nogroup " + data.string()).c_str()), 0);
        argv = {"/usr/bin/setpriv", "--reuid=nobody", "--regid=nogroup", "--clear-groups"};
    } else if (geteuid() == 0) {
        GTEST_SKIP() << "root writes any file and there is no user nobody to run as";
    }
    for (const auto& e : fs::directory_iterator(data))
        if (e.path().filename().string().rfind("analytics.db", 0) == 0)
            chmod(e.path().c_str(), 0444);
    for (std::string a : {std::string(VANTOOLA_BINARY), std::string("--headless"),
                          std::string("--input"), script, std::string("--data-dir"), data.string()})
        argv.push_back(a);
    ProcessResult r = e2e::RunProcess(argv, g.Scratch(""));
    ASSERT_FALSE(r.crashed) << "the last flush ran after the process had begun to tear down\n"
                            << r.Describe();
    EXPECT_EQ(r.exitCode, 0) << r.Describe();
    auto lines = GameLines(r);
    ASSERT_EQ(lines.size(), 1u) << r.Describe();
    EXPECT_NE(lines[0].find(outbox.string()), std::string::npos) << lines[0];
    EXPECT_EQ(g.Vantoola({"analytics"}).out.size(), 2 * before.size())
        << "the new event waits beside the outbox";

    // Once the outbox can be written again, the next launch puts the waiting event in it.
    for (const auto& e : fs::directory_iterator(data)) chmod(e.path().c_str(), 0600);
    if (geteuid() == 0) {
        ASSERT_EQ(std::system(("chown -R root:root " + data.string()).c_str()), 0);
    }
    ProcessResult next = g.Vantoola({"--headless", "--frames", "10"});
    ASSERT_EQ(next.exitCode, 0) << next.Describe();
    EXPECT_TRUE(GameLines(next).empty()) << next.Describe();
    EXPECT_EQ(g.Vantoola({"analytics"}).out.size(), 2 * before.size());
    EXPECT_FALSE(fs::exists(data / "analytics.pending")) << "nothing left waiting";
}

TEST(DamagedInputScript, IsRefusedInOneLineThatNamesItAndTouchesNothing) {
    GameFolder g;
    FirstLaunch(g);
    const json before = g.Prefs();
    const std::string cases[] = {
        R"({"events": [{"t": 0.5, "type": "click", "target": "StartButton"}, {"t": "x")",  // cut
                                                                                           // short
        R"({"events": [{"t": 0.5, "type": "jump"}]})",                             // no such event
        R"({"frameTime": -1, "events": []})",                                      // no such clock
        R"({"events": [{"t": 0.5, "type": "ju\nvantoola: mp\u0000\u001b[2J"}]})",  // lines in a
                                                                                   // name
        std::string("\x89PNG\r\n\x1a\n\0\0", 10)};                                 // not text
    int n = 0;
    for (const std::string& text : cases) {
        const std::string path = g.Scratch("script-" + std::to_string(++n) + ".json");
        std::ofstream(path, std::ios::binary) << text;
        ProcessResult r = g.Vantoola({"--headless", "--input", path});
        EXPECT_EQ(r.exitCode, 2) << text << "\n" << r.Describe();
        auto lines = GameLines(r);
        ASSERT_EQ(lines.size(), 1u) << text << "\n" << r.Describe();
        EXPECT_NE(lines[0].find(path), std::string::npos) << lines[0];
    }
    EXPECT_EQ(g.Prefs(), before);
}

TEST(NoSoundDevice, TheWindowedGamePlaysSilentAfterOneLine) {
    GameFolder g;
    FirstLaunch(g);
    g.SetPref("coin", std::string("55"));
    // An offscreen surface: a window on the shared X display could take the focus from the
    // window tests', and a focus loss pauses their runs.
    std::vector<std::string> argv = {"/usr/bin/env", "ALSOFT_DRIVERS=no-such-driver",
                                     "SDL_VIDEODRIVER=offscreen"};
    for (std::string a : {std::string(VANTOOLA_BINARY), std::string("--frames"), std::string("30"),
                          std::string("--data-dir"), g.dataDir()})
        argv.push_back(a);
    ProcessResult r = e2e::RunProcess(argv, g.Scratch(""));
    ASSERT_EQ(r.exitCode, 0) << r.Describe();
    auto lines = GameLines(r);
    ASSERT_EQ(lines.size(), 1u) << r.Describe();
    EXPECT_NE(lines[0].find("ound"), std::string::npos) << lines[0];
    EXPECT_EQ(Text(g.Prefs()["coin"]), "55");
}

TEST(NoDisplay, AWindowedLaunchSaysSoInOneLineAndHoldsNothing) {
    GameFolder g;
    FirstLaunch(g);
    g.SetPref("coin", std::string("55"));
    // --frames ends it should it open an invisible game instead.
    ProcessResult r = e2e::RunProcess(
        {"/usr/bin/env", "-u", "DISPLAY", "-u", "WAYLAND_DISPLAY", "-u", "SDL_VIDEODRIVER",
         VANTOOLA_BINARY, "--frames", "30", "--data-dir", g.dataDir()},
        g.Scratch(""));
    EXPECT_EQ(r.exitCode, 1) << r.Describe();
    auto lines = GameLines(r);
    ASSERT_EQ(lines.size(), 1u) << r.Describe();
    EXPECT_NE(lines[0].find("no display"), std::string::npos) << lines[0];
    EXPECT_NE(lines[0].find("--headless"), std::string::npos) << lines[0];
    // Nothing of the player's was touched, and nothing keeps the next launch out.
    ProcessResult next = Start(g);
    EXPECT_EQ(next.exitCode, 0) << next.Describe();
    EXPECT_EQ(Text(g.Prefs()["coin"]), "55");
}

TEST(NoNotificationService, DeliveryFailsInOneLineAndKeepsTheReminders) {
    GameFolder g;
    FirstLaunch(g);  // leaving the game schedules the reminders
    // Make them all due now.
    sqlite3* db = nullptr;
    ASSERT_EQ(sqlite3_open((g.dataDir() + "/notifications.db").c_str(), &db), SQLITE_OK);
    ASSERT_EQ(sqlite3_exec(db, "UPDATE pending SET fire_at = 0", nullptr, nullptr, nullptr),
              SQLITE_OK);
    sqlite3_close(db);
    ProcessResult listed = g.Vantoola({"notifications"});
    ASSERT_EQ(listed.exitCode, 0) << listed.Describe();
    ASSERT_FALSE(listed.out.empty());

    ProcessResult r =
        e2e::RunProcess({"/usr/bin/env", "-u", "DBUS_SESSION_BUS_ADDRESS", "-u", "DISPLAY", "-u",
                         "WAYLAND_DISPLAY", "XDG_RUNTIME_DIR=/nonexistent", VANTOOLA_BINARY,
                         "notifications", "deliver", "--data-dir", g.dataDir()},
                        g.Scratch(""));
    EXPECT_FALSE(r.crashed) << r.Describe();
    EXPECT_NE(r.exitCode, 0) << "nothing was delivered";
    auto lines = GameLines(r);
    ASSERT_EQ(lines.size(), 1u) << r.Describe();
    EXPECT_NE(lines[0].find("notification"), std::string::npos) << lines[0];
    EXPECT_EQ(g.Vantoola({"notifications"}).out, listed.out)
        << "every reminder kept for the next try";
}

}  // namespace
}  // namespace vt::bot
