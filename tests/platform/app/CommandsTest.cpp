/*
 * Runs the prefs and analytics commands in process, on temporary folders, and checks their exit
 * codes and both output streams. Data written by `set` is read back through the listing and
 * through the store class, and the analytics command prints what LocalAnalytics has flushed to the
 * same folder. Exit code 0 is success, 1 is a failure to do the work and 2 is wrong usage. The
 * lock test also depends on the order in which the game's lock is taken and released.
 */
#include <gtest/gtest.h>
#include <sqlite3.h>

#include <algorithm>
#include <nlohmann/json.hpp>
#include <sstream>

#include "platform/app/Commands.h"
#include "platform/device/DeviceTestSupport.h"
#include "platform/device/InstanceLock.h"
#include "platform/device/LocalAnalytics.h"
#include "platform/device/LocalTime.h"
#include "platform/device/SqlitePreferenceStore.h"

namespace vt {
namespace {
namespace fs = std::filesystem;
using Args = std::vector<std::string>;

struct Result {
    int code;
    std::string out, err;
};

// String streams stand where the console would be, so each call yields its own output and errors,
// with nothing left from an earlier call.
Result Prefs(const Args& args, const fs::path& folder) {
    std::ostringstream out, err;
    const int code = RunPrefsCommand(args, folder, out, err);
    return {code, out.str(), err.str()};
}

TEST(PrefsCommand, PrintsEveryKeyWithTypeSortedByBytes) {
    test::TempFolder folder;
    test::LogCapture log;
    EXPECT_EQ(Prefs({}, folder.path()).out, "{}\n");
    EXPECT_TRUE(fs::is_empty(folder.path())) << "listing creates nothing";

    // Sound is set twice, so five commands leave four keys and the later 0 wins. The -2147483648
    // is the lowest value an int accepts.
    for (const Args& a : {Args{"set", "coin", "--string", "0"}, Args{"set", "Sound", "--int", "1"},
                          Args{"set", "zebraLVL", "--string", "say \"hi\"\n\xE2\x9D\xA4"},
                          Args{"set", "bestDistanse", "--int", "-2147483648"},
                          Args{"set", "Sound", "--int", "0"}}) {
        const Result r = Prefs(a, folder.path());
        EXPECT_EQ(r.code, 0) << a[1] << ": " << r.err;
        EXPECT_EQ(r.out, "");
    }
    const Result r = Prefs({}, folder.path());
    EXPECT_EQ(r.code, 0) << r.err;
    // Byte order puts the capital S of Sound before all the lower-case names. Quotes and the
    // newline come out escaped, while the heart stays as its raw UTF-8 bytes.
    EXPECT_EQ(
        r.out,
        "{\"Sound\": {\"type\": \"int\", \"value\": 0}, "
        "\"bestDistanse\": {\"type\": \"int\", \"value\": -2147483648}, "
        "\"coin\": {\"type\": \"string\", \"value\": \"0\"}, "
        "\"zebraLVL\": {\"type\": \"string\", \"value\": \"say \\\"hi\\\"\\n\xE2\x9D\xA4\"}}\n");
    EXPECT_TRUE(nlohmann::json::parse(r.out).is_object());

    // What the command wrote is what the game reads.
    std::string error;
    auto store = SqlitePreferenceStore::Open(PreferenceFile(folder.path()), &error);
    ASSERT_TRUE(store) << error;
    EXPECT_EQ(store->GetString("coin"), "0");
    EXPECT_EQ(store->GetInt("Sound"), 0);
}

// A file another program wrote may hold any SQLite type: each key is listed with its own, and
// the game's reads of the two types it writes answer nothing for them.
TEST(PrefsCommand, ListsKeysOfEveryStorageType) {
    test::TempFolder folder;
    test::LogCapture log;
    // This first set creates the database and the prefs table that the INSERT below relies on.
    ASSERT_EQ(Prefs({"set", "coin", "--string", "0"}, folder.path()).code, 0);
    sqlite3* db = nullptr;
    ASSERT_EQ(sqlite3_open(PreferenceFile(folder.path()).c_str(), &db), SQLITE_OK);
    // The rows are written with SQLite directly, since `set` offers only int and string. 9e999 is
    // too large for a double and is stored as infinity.
    ASSERT_EQ(
        sqlite3_exec(db,
                     "INSERT INTO prefs(key, value) VALUES ('a', 9000000000), ('b', 1234567.0), "
                     "('c', 1.5), ('d', X'00ff'), ('e', NULL), ('f', 9e999)",
                     nullptr, nullptr, nullptr),
        SQLITE_OK);
    sqlite3_close(db);

    const Result r = Prefs({}, folder.path());
    EXPECT_EQ(r.code, 0) << r.err;
    // 9000000000 is past 32 bits and is listed as "integer" rather than "int". JSON has no
    // infinity, so that value is printed as the string "inf" and the output still parses.
    EXPECT_EQ(r.out,
              "{\"a\": {\"type\": \"integer\", \"value\": 9000000000}, "
              "\"b\": {\"type\": \"real\", \"value\": 1234567}, "
              "\"c\": {\"type\": \"real\", \"value\": 1.5}, "
              "\"coin\": {\"type\": \"string\", \"value\": \"0\"}, "
              "\"d\": {\"type\": \"blob\", \"value\": \"00ff\"}, "
              "\"e\": {\"type\": \"null\", \"value\": null}, "
              "\"f\": {\"type\": \"real\", \"value\": \"inf\"}}\n");
    EXPECT_TRUE(nlohmann::json::parse(r.out).is_object());

    std::string error;
    auto store = SqlitePreferenceStore::Open(PreferenceFile(folder.path()), &error);
    ASSERT_TRUE(store) << error;
    EXPECT_EQ(store->TypeOf("d"), PreferenceStore::KeyType::Other);
    EXPECT_EQ(store->GetString("d"), "");
    // An integer too wide for GetInt reads as 0 and is not cut down to its low 32 bits. Find still
    // gives the real as text, without its ".0".
    EXPECT_EQ(store->GetInt("a"), 0);
    EXPECT_EQ(store->Find("b")->s, "1234567");
}

TEST(PrefsCommand, BadUsageIsRejectedWithExitTwoAndWritesNothing) {
    test::TempFolder folder;
    // The two long numbers lie just outside the int range, one above the largest and one below the
    // smallest. A plus sign, a blank or a fraction is refused as well, so only plain digits with
    // an optional minus pass.
    const Args bad[] = {
        {"set"},
        {"set", "coin"},
        {"set", "coin", "--int"},
        {"set", "coin", "--int", "12x"},
        {"set", "coin", "--int", "+1"},
        {"set", "coin", "--int", " 1"},
        {"set", "coin", "--int", ""},
        {"set", "coin", "--int", "2147483648"},
        {"set", "coin", "--int", "-2147483649"},
        {"set", "coin", "--int", "1.0"},
        {"set", "coin", "--float", "1"},
        {"set", "", "--int", "1"},
        {"set", "coin", "--int", "1", "--string"},
        {"get", "coin"},
        {"--data-dir"},
    };
    for (const Args& a : bad) {
        const Result r = Prefs(a, folder.path());
        std::string joined;
        for (const auto& w : a) joined += w + " ";
        EXPECT_EQ(r.code, 2) << joined;
        EXPECT_FALSE(r.err.empty()) << joined;
        EXPECT_EQ(r.out, "") << joined;
    }
    // Checked once after all the lists: a single one that wrote something would leave a file here.
    EXPECT_TRUE(fs::is_empty(folder.path()));
}

TEST(PrefsCommand, FailuresAreReportedAsFailures) {
    test::TempFolder folder;
    test::LogCapture log;
    test::WriteBytes(folder / "file", "x");
    // "file" is a regular file, so no folder can be made beneath it and the store cannot be
    // created.
    const Result set = Prefs({"set", "coin", "--string", "5"}, folder / "file" / "vantoola");
    EXPECT_EQ(set.code, 1);
    EXPECT_NE(set.err.find("vantoola"), std::string::npos);

    // Listing a damaged store says so and leaves the file where it is.
    test::WriteBytes(PreferenceFile(folder.path()), std::string(5000, 'z'));
    // Five thousand z bytes do not form an SQLite database, so opening fails. The command must
    // report the path, leave the bytes alone and make no "damaged" copy.
    const Result list = Prefs({}, folder.path());
    EXPECT_EQ(list.code, 1);
    EXPECT_NE(list.err.find(PreferenceFile(folder.path()).string()), std::string::npos) << list.err;
    EXPECT_EQ(test::ReadBytes(PreferenceFile(folder.path())), std::string(5000, 'z'));
    EXPECT_TRUE(test::FilesStartingWith(folder.path(), "prefs.db.damaged-").empty());
}

TEST(PrefsCommand, SetIsRefusedWhileAGameHoldsTheFolder) {
#ifdef __EMSCRIPTEN__
    GTEST_SKIP() << "flock does nothing under node";
#endif
    test::TempFolder folder;
    // Puts a value in place first. This command has finished by the time the lock is taken below,
    // so it does not stand in the way.
    ASSERT_EQ(Prefs({"set", "coin", "--string", "5"}, folder.path()).code, 0);
    {
        // The game's lock, as a running game holds it (an flock is per open file, so this
        // process's own second open is refused as another process would be).
        std::unique_ptr<InstanceLock> game;
        std::string error;
        ASSERT_EQ(InstanceLock::Take(folder.path(), &game, &error), InstanceLock::Outcome::Held)
            << error;
        const Result set = Prefs({"set", "coin", "--string", "9"}, folder.path());
        EXPECT_EQ(set.code, 1);
        EXPECT_NE(set.err.find("already running"), std::string::npos) << set.err;
        // Exactly one newline: the refusal is a single line.
        EXPECT_EQ(std::count(set.err.begin(), set.err.end(), '\n'), 1) << set.err;
        // Listing works while the lock is held; only `set` is refused.
        EXPECT_NE(Prefs({}, folder.path()).out.find("\"5\""), std::string::npos)
            << "the value stays as the game will find it";
    }
    // Leaving the block destroyed `game` and so released the lock, and the same command now
    // succeeds.
    EXPECT_EQ(Prefs({"set", "coin", "--string", "9"}, folder.path()).code, 0)
        << "once the game has quit";
    EXPECT_NE(Prefs({}, folder.path()).out.find("\"9\""), std::string::npos);
}

TEST(AnalyticsCommand, PrintsTheOutboxAsJsonLines) {
    test::TempFolder folder;
    const auto noon = std::chrono::system_clock::from_time_t(1798034400);
    {
        // The clock is passed in, so both events carry the same known time, which is compared
        // below.
        LocalAnalytics a(folder.path(), [&] { return noon; });
        a.Report("level_start");
        a.Report("level_end", {{"meter", 40}});
        // Flushed, and the object destroyed at the end of the block, before the command reads the
        // folder.
        a.Flush();
    }
    std::ostringstream out, err;
    ASSERT_EQ(RunAnalyticsCommand({}, folder.path(), out, err), 0) << err.str();
    std::istringstream lines(out.str());
    std::vector<nlohmann::json> events;
    // Each line must be a complete JSON document by itself; parse throws on a broken one and the
    // test fails.
    for (std::string line; std::getline(lines, line);)
        events.push_back(nlohmann::json::parse(line));
    ASSERT_EQ(events.size(), 2u);
    EXPECT_EQ(events[0]["name"], "level_start");
    EXPECT_TRUE(events[0]["params"].empty());
    EXPECT_EQ(events[1]["params"]["meter"], 40);
    EXPECT_EQ(events[1]["time"], FormatLocalTime(noon));
    // The command takes no arguments, so an extra one is wrong usage. The earlier output was
    // already copied into `lines`.
    EXPECT_EQ(RunAnalyticsCommand({"extra"}, folder.path(), out, err), 2);

    test::TempFolder empty;
    std::ostringstream none;
    // A folder without any events is no error: exit code 0 and no output at all.
    EXPECT_EQ(RunAnalyticsCommand({}, empty.path(), none, err), 0);
    EXPECT_EQ(none.str(), "");
}

}  // namespace
}  // namespace vt
