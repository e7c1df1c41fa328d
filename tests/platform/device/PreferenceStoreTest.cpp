/*
 * Tests that a preference store keeps strings and 32-bit integers with their types, that its
 * SQLite file outlives reopening and damage, that an unwritable folder leads to a store in memory,
 * and how the data folder is chosen. The file tests prepare a file in a TempFolder, open it
 * through MustOpen or OpenPreferenceStore, then compare values, folder contents and captured log
 * lines. A store is closed, by leaving a block or by reset, before its raw bytes are read or
 * altered, because closing moves the WAL into the main file. Where a damage test counts warnings,
 * LogCapture starts after the preparation, so the count covers only the open under test.
 */
#include <gtest/gtest.h>
#include <sqlite3.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <functional>
#include <limits>
#include <random>
#include <set>

#include "DeviceTestSupport.h"
#include "platform/device/DataFolder.h"
#include "platform/device/SqlitePreferenceStore.h"
#include "platform/math/BigInteger.h"

namespace vt {
namespace {
namespace fs = std::filesystem;
using test::LogCapture;
using test::TempFolder;

// A failed open is recorded with its error text but does not stop the test, since gtest's ASSERT
// macros cannot return from a function that returns a value. The result may then be null, which is
// why some callers assert on it again before using it.
std::unique_ptr<PreferenceStore> MustOpen(const fs::path& file) {
    std::string error;
    auto store = SqlitePreferenceStore::Open(file, &error);
    EXPECT_TRUE(store) << error;
    return store;
}

// Runs SQL on a file directly, as another program would.
void RawSql(const fs::path& file, const std::string& sql) {
    sqlite3* db = nullptr;
    // ASSERT leaves only this helper, not the test that called it; the recorded failure still
    // fails that test.
    ASSERT_EQ(sqlite3_open(file.c_str(), &db), SQLITE_OK);
    char* msg = nullptr;
    // SQLite leaves msg null on success, and streaming a null char pointer must be avoided, hence
    // the fallback text. sqlite3_free accepts null, so the message is freed without a test.
    EXPECT_EQ(sqlite3_exec(db, sql.c_str(), nullptr, nullptr, &msg), SQLITE_OK) << (msg ? msg : "");
    sqlite3_free(msg);
    sqlite3_close(db);
}

// ---- Typed values: the same contract for the SQLite store and the memory double ----

struct StoreKind {
    // Becomes the suffix of the generated test name, so it may hold only letters, digits and
    // underscores.
    const char* name;
    // The folder is passed in because the fixture owns it; a store without a file ignores it.
    std::function<std::unique_ptr<PreferenceStore>(const fs::path& folder)> open;
};

// gtest builds a new fixture for each test and store kind, so no test sees another's file or log.
// The log member exists before the test body opens its store, so warnings from the open count as
// well.
class PreferenceContract : public ::testing::TestWithParam<StoreKind> {
protected:
    TempFolder folder;
    LogCapture log;
};

// Writes both types, reads each key through the matching and the other getter, then changes one
// key's type. A read through the wrong getter must look just like a missing key: 0 or an empty
// text, without conversion, so the text "12" reads as the integer 0.
TEST_P(PreferenceContract, KeysKeepTheirTypeAndOtherTypeReadsAsDefault) {
    auto store = GetParam().open(folder.path());
    EXPECT_FALSE(store->HasKey("coin"));
    EXPECT_EQ(store->GetInt("coin"), 0);
    EXPECT_EQ(store->GetString("coin"), "");

    store->SetInt("Sound", 1);
    store->SetString("coin", "12");  // digits stay text
    store->SetString("empty", "");
    store->SetInt("low", std::numeric_limits<int32_t>::min());
    store->SetInt("high", std::numeric_limits<int32_t>::max());
    store->SetString("emoji", "It's fun. \xF0\x9F\xA5\xB3");

    EXPECT_TRUE(store->HasKey("Sound"));
    EXPECT_EQ(store->GetInt("Sound"), 1);
    EXPECT_EQ(store->GetString("Sound"), "");
    EXPECT_EQ(store->GetString("coin"), "12");
    EXPECT_EQ(store->GetInt("coin"), 0);
    // An empty text reads the same as a missing key through GetString; only HasKey tells them
    // apart.
    EXPECT_TRUE(store->HasKey("empty"));
    EXPECT_EQ(store->GetString("empty"), "");
    EXPECT_EQ(store->GetInt("low"), std::numeric_limits<int32_t>::min());
    EXPECT_EQ(store->GetInt("high"), std::numeric_limits<int32_t>::max());
    EXPECT_EQ(store->GetString("emoji"), "It's fun. \xF0\x9F\xA5\xB3");
    EXPECT_FALSE(store->HasKey("sound")) << "keys are case-sensitive";

    // A later set of the other type replaces the value and its type.
    store->SetString("Sound", "on");
    EXPECT_EQ(store->GetInt("Sound"), 0);
    EXPECT_EQ(store->GetString("Sound"), "on");

    const auto all = store->All();
    // Six keys were written: Sound, coin, empty, low, high and emoji. Setting Sound a second time
    // must replace its entry, not add a seventh, and reading unknown keys must not create them.
    ASSERT_EQ(all.size(), 6u);
    // The member that does not match the type is expected at its default, so nothing of the
    // earlier integer 1 may remain here.
    EXPECT_EQ(all.at("Sound"), (PreferenceStore::Value{.isInt = false, .i = 0, .s = "on"}));
    EXPECT_EQ(all.at("high"), (PreferenceStore::Value{.isInt = true, .i = 2147483647, .s = ""}));
    // Reads of a missing key or of the other type are ordinary use and must stay out of the log.
    EXPECT_TRUE(log.Lines(LogLevel::Warning).empty());
}

INSTANTIATE_TEST_SUITE_P(
    Stores, PreferenceContract,
    ::testing::Values(
        StoreKind{"Sqlite", [](const fs::path& f) { return MustOpen(f / "prefs.db"); }},
        StoreKind{"Memory",
                  [](const fs::path&) { return std::make_unique<MemoryPreferenceStore>(); }}),
    [](const auto& info) { return std::string(info.param.name); });

// ---- Durability across a reopen ----

TEST(SqlitePreferenceStore, ValuesAndTypesSurviveAReopen) {
    TempFolder folder;
    LogCapture log;
    std::string balance = "9";
    // The digits after the 9 run 0, 7, 4, 1, 8, 5, 2, 9, 6, 3 and repeat. The leading 9 matters: a
    // number starting with the 0 from i = 0 would lose it in Parse and ToString and no longer
    // equal the text.
    for (int i = 0; i < 199; ++i) balance += char('0' + (i * 7) % 10);
    ASSERT_EQ(balance.size(), 200u);
    {
        auto store = MustOpen(folder / "prefs.db");
        store->SetString("coin", BigInteger::Parse(balance)->ToString());
        store->SetInt("gameRunCounter", 6);
        store->SetString("buffaloLVL", "3");
        store->SetInt("buffaloLVL", 4);  // the last write wins, type included
        store->Checkpoint();
        store->SetInt("GamePlayedCounter", 2);  // after the checkpoint: lives in the WAL only
    }
    // The first store went out of scope above, so these values can come only from the files on
    // disk, both those written before the checkpoint and the one written after it.
    auto store = MustOpen(folder / "prefs.db");
    ASSERT_TRUE(BigInteger::Parse(store->GetString("coin")));
    EXPECT_EQ(BigInteger::Parse(store->GetString("coin"))->ToString(), balance);
    EXPECT_EQ(store->GetInt("gameRunCounter"), 6);
    EXPECT_EQ(store->GetInt("buffaloLVL"), 4);
    EXPECT_EQ(store->GetString("buffaloLVL"), "");
    EXPECT_EQ(store->GetInt("GamePlayedCounter"), 2);
    // coin, gameRunCounter, buffaloLVL and GamePlayedCounter: the two writes to buffaloLVL leave
    // one row.
    EXPECT_EQ(store->All().size(), 4u);
}

TEST(SqlitePreferenceStore, UsesWalAndNeverCheckpointsOnItsOwn) {
    TempFolder folder;
    auto store = MustOpen(folder / "prefs.db");
    // Far past SQLite's automatic threshold of 1000 pages.
    for (int i = 0; i < 1500; ++i) store->SetInt("coinCounter", i);
    const fs::path wal = folder / "prefs.db-wal";
    ASSERT_TRUE(fs::exists(wal));
    const auto before = fs::file_size(wal);
    // A commit appends at least one page of 4096 bytes plus a frame header, so 1500 writes exceed
    // 6,144,000 bytes. An automatic checkpoint near page 1000 would let later writes reuse the WAL
    // from its start, and the file would stay below this bound.
    EXPECT_GT(before, 1500u * 4096u) << "every write is still in the WAL";
    sqlite3* db = nullptr;
    ASSERT_EQ(sqlite3_open_v2((folder / "prefs.db").c_str(), &db, SQLITE_OPEN_READONLY, nullptr),
              SQLITE_OK);
    sqlite3_stmt* st = nullptr;
    sqlite3_prepare_v2(db, "PRAGMA journal_mode", -1, &st, nullptr);
    ASSERT_EQ(sqlite3_step(st), SQLITE_ROW);
    EXPECT_STREQ(reinterpret_cast<const char*>(sqlite3_column_text(st, 0)), "wal");
    sqlite3_finalize(st);
    sqlite3_close(db);

    store->Checkpoint();
    store->SetInt("coinCounter", 1500);  // the first write after a full checkpoint restarts the WAL
    // By default SQLite overwrites a restarted WAL from its beginning and leaves its length alone,
    // so a smaller file shows that it was cut down too. The size is taken after the write because
    // the restart happens there.
    EXPECT_LT(fs::file_size(wal), before);
    EXPECT_EQ(store->GetInt("coinCounter"), 1500);
}

// ---- Files that are not a usable store ----

struct DamageCase {
    const char* name;
    // Leaves at the given path the file that the store will then find. It runs before the log
    // capture starts, so it may open stores of its own.
    std::function<void(const fs::path& file)> make;
};

class DamagedStore : public ::testing::TestWithParam<DamageCase> {};

// Runs one unusable file through a whole cycle: open, set aside, write, close and reopen. The same
// outcome is expected for bytes that are no database and for sound databases that belong to
// another program.
TEST_P(DamagedStore, IsKeptAsideWithOneWarningAndAFreshStoreIsUsed) {
    TempFolder folder;
    const fs::path file = folder / "prefs.db";
    GetParam().make(file);
    // Read before the open, because the open moves this file away and puts a new one under its
    // name.
    const std::string original = test::ReadBytes(file);
    LogCapture log;

    auto store = MustOpen(file);
    ASSERT_TRUE(store);
    EXPECT_TRUE(store->All().empty());
    store->SetInt("Sound", 1);

    const auto aside = test::FilesStartingWith(folder.path(), "prefs.db.damaged-");
    ASSERT_EQ(aside.size(), 1u);
    EXPECT_EQ(test::ReadBytes(aside[0]), original) << "the old file is kept byte for byte";
    const auto warnings = log.Lines(LogLevel::Warning);
    ASSERT_EQ(warnings.size(), 1u);
    // The trailing space matters: the set-aside path begins with the same text followed by
    // ".damaged-", so without the space that path alone would satisfy the search and the original
    // file might go unnamed.
    EXPECT_NE(warnings[0].find(file.string() + " "), std::string::npos) << warnings[0];
    EXPECT_NE(warnings[0].find(aside[0].string()), std::string::npos) << warnings[0];
    EXPECT_TRUE(log.Lines(LogLevel::Error).empty());

    // The fresh store is a real one: it keeps what it is given.
    store.reset();
    auto again = MustOpen(file);
    EXPECT_EQ(again->GetInt("Sound"), 1);
    // Still one: reopening the fresh store must not set it aside in its turn.
    EXPECT_EQ(test::FilesStartingWith(folder.path(), "prefs.db.damaged-").size(), 1u);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, DamagedStore,
    ::testing::Values(DamageCase{"Garbage",
                                 [](const fs::path& f) {
                                     // A fixed seed gives the same bytes in each run, so a failure
                                     // can be repeated.
                                     std::mt19937 rng(7);
                                     std::string bytes(8192, '\0');
                                     for (char& c : bytes) c = char(rng());
                                     test::WriteBytes(f, bytes);
                                 }},
                      DamageCase{"Truncated",
                                 [](const fs::path& f) {
                                     {
                                         auto store = MustOpen(f);
                                         // 400 values of 300 bytes come to 120,000 bytes, about 30
                                         // pages, so cutting the file in half removes pages that
                                         // hold rows. The test expects an empty store here too,
                                         // with nothing carried over from the remaining half.
                                         for (int i = 0; i < 400; ++i) {
                                             store->SetString("key" + std::to_string(i),
                                                              std::string(300, 'x'));
                                         }
                                     }  // closing moves everything into the main file
                                     // With no WAL left, the main file is the only copy of the
                                     // rows, so the cut cannot be made good from elsewhere.
                                     ASSERT_FALSE(fs::exists(f.string() + "-wal"));
                                     fs::resize_file(f, fs::file_size(f) / 2);
                                 }},
                      DamageCase{"AnotherProgramsTables",
                                 [](const fs::path& f) {
                                     // A sound SQLite database without a prefs table. It must be
                                     // moved aside whole, not have the store's table added to it.
                                     RawSql(f,
                                            "CREATE TABLE scores(name TEXT, points INT);"
                                            "INSERT INTO scores VALUES('ann', 3)");
                                 }},
                      DamageCase{"AnotherProgramsFileWithOurTableName",
                                 [](const fs::path& f) {
                                     // The table name and both column names look right, but the
                                     // file carries a different application_id. Its row must not
                                     // be taken over: the test expects no coin in the new store.
                                     RawSql(f,
                                            "PRAGMA application_id=1234;"
                                            "CREATE TABLE prefs(key TEXT, value);"
                                            "INSERT INTO prefs VALUES('coin', '5')");
                                 }},
                      DamageCase{"OurIdButWrongColumns",
                                 [](const fs::path& f) {
                                     // The table has a single column, name, where the previous
                                     // case has key and value, so the table's name and the file's
                                     // id are not enough for it to be used.
                                     RawSql(f,
                                            "PRAGMA application_id=1448366150;"
                                            "CREATE TABLE prefs(name TEXT)");
                                 }}),
    [](const auto& info) { return std::string(info.param.name); });

// A file of zero bytes is a valid empty database to SQLite, so it is used in place, unlike the
// damaged files above.
TEST(SqlitePreferenceStore, AnEmptyFileIsAdoptedWithoutComplaint) {
    TempFolder folder;
    test::WriteBytes(folder / "prefs.db", "");
    LogCapture log;
    auto store = MustOpen(folder / "prefs.db");
    store->SetInt("Vibrate", 1);
    EXPECT_TRUE(log.Lines(LogLevel::Warning).empty());
    EXPECT_TRUE(test::FilesStartingWith(folder.path(), "prefs.db.damaged-").empty());
}

// A file that fails its check but still gives up rows: what can be read goes into the fresh
// store, the damaged file is kept aside whole, and the one warning says how much came over.
std::string Key(int i) {
    char buf[16];
    // Zero padding makes text order equal number order, which the DELETE by range and the check of
    // both ends rely on. Unpadded, k10 would sort before k9.
    std::snprintf(buf, sizeof buf, "k%04d", i);
    return buf;
}

// Runs a query on its own read-only connection and returns the first column of the first row as an
// integer: a page number for some callers, a count for others.
int OnePage(const fs::path& file, const std::string& sql) {
    sqlite3* db = nullptr;
    sqlite3_open_v2(file.c_str(), &db, SQLITE_OPEN_READONLY, nullptr);
    sqlite3_stmt* q = nullptr;
    sqlite3_prepare_v2(db, sql.c_str(), -1, &q, nullptr);
    // 0 stands for no row or a failed query, such as on an SQLite built without dbstat. SQLite
    // numbers pages from 1, so callers can tell it from a real page.
    const int page = sqlite3_step(q) == SQLITE_ROW ? sqlite3_column_int(q, 0) : 0;
    sqlite3_finalize(q);
    sqlite3_close(db);
    return page;
}

// One way to spoil a single page. The two cases differ in whether that page holds rows, which
// decides if all of them or only part must come back.
struct PageDamage {
    const char* name;
    int keep;                           // keys left in the store before the damage (k0000 ...)
    int (*page)(const fs::path& file);  // which page is overwritten
    bool allBack;                       // every row is readable
};

class DamagedPage : public ::testing::TestWithParam<PageDamage> {};

// Fills a store, deletes down to the wanted keys, overwrites one whole page, then compares the
// reopened store, the set-aside file, the warning and a second open.
TEST_P(DamagedPage, TheRowsThatCanStillBeReadAreKept) {
    const PageDamage& c = GetParam();
    TempFolder folder;
    const fs::path file = folder / "prefs.db";
    {
        auto store = MustOpen(file);
        // 600 values of just over 200 bytes need some 30 pages, so the table has many leaves and
        // the deletion can free whole pages.
        for (int i = 0; i < 600; ++i)
            store->SetString(Key(i), std::string(200, 'v') + std::to_string(i));
        store->SetInt("Sound", 1);
    }
    // With keep at 300 this removes k0300 to k0599, and the emptied pages go to the freelist. With
    // keep at 600 no key matches and the table stays full.
    RawSql(file, "DELETE FROM prefs WHERE key >= '" + Key(c.keep) + "' AND key LIKE 'k%'");
    ASSERT_FALSE(fs::exists(file.string() + "-wal"));
    const int page = c.page(file);
    // Page 1 holds the file header and the schema, so it must not be the target; 0 means that no
    // page was found.
    ASSERT_GT(page, 1);
    std::string bytes = test::ReadBytes(file);
    // Pages count from 1, so page 3 covers bytes 8192 to 12287. This relies on a page size of
    // 4096.
    std::fill_n(bytes.begin() + (page - 1) * 4096, 4096, '\xAB');
    test::WriteBytes(file, bytes);

    LogCapture log;
    auto store = MustOpen(file);
    ASSERT_TRUE(store);
    const auto values = store->All();
    int back = 0;
    for (int i = 0; i < c.keep; ++i) {
        const auto it = values.find(Key(i));
        if (it == values.end()) continue;
        ++back;
        EXPECT_EQ(it->second.s, std::string(200, 'v') + std::to_string(i))
            << "a row comes back as it was";
    }
    if (c.allBack) {
        EXPECT_EQ(back, c.keep);
        // Sound sorts before the k keys and is not counted in back, so it is checked on its own.
        EXPECT_EQ(store->GetInt("Sound"), 1);
    } else {
        // A leaf in the middle holds a few dozen rows; those on both sides of it come back.
        EXPECT_GT(back, c.keep * 8 / 10);
        // A full count would mean that the overwritten page held no row, and the case would prove
        // nothing. With 600 keys the result must lie between 481 and 599.
        EXPECT_LT(back, c.keep);
        // A single forward pass that stopped at the bad leaf would return k0000 but never k0599.
        // Finding both shows that reading goes on beyond the damage.
        EXPECT_TRUE(values.count(Key(0)) && values.count(Key(c.keep - 1))) << "both ends are read";
    }
    const auto aside = test::FilesStartingWith(folder.path(), "prefs.db.damaged-");
    ASSERT_EQ(aside.size(), 1u);
    EXPECT_EQ(test::ReadBytes(aside[0]), bytes) << "the damaged file is kept byte for byte";
    const auto warnings = log.Lines(LogLevel::Warning);
    ASSERT_EQ(warnings.size(), 1u);
    // The number covers the whole store, Sound included: 300 keys and Sound give "with the 301
    // rows".
    EXPECT_NE(warnings[0].find("with the " + std::to_string(values.size()) +
                               " rows that could still be read"),
              std::string::npos)
        << warnings[0];
    // The fresh store is complete in itself: it passes its own check at the next open.
    store->SetString("coin", "5");
    store.reset();
    LogCapture again;
    // The one extra row is coin, written just above, so nothing rescued was lost between the two
    // opens.
    EXPECT_EQ(MustOpen(file)->All().size(), values.size() + 1);
    EXPECT_TRUE(again.Lines(LogLevel::Warning).empty());
}

INSTANTIATE_TEST_SUITE_P(
    Cases, DamagedPage,
    ::testing::Values(
        PageDamage{"AFreePageElsewhere", 300,
                   [](const fs::path& f) {
                       // The first freelist trunk page, from the file header.
                       const std::string h = test::ReadBytes(f).substr(32, 4);
                       // SQLite stores this number with the high byte first, so 00 00 00 1A gives
                       // 26. The uint8_t casts keep a byte of 0x80 or more from turning negative
                       // and filling the upper bits. An empty freelist gives 0, which the test's
                       // page check rejects.
                       return int(uint8_t(h[0])) << 24 | int(uint8_t(h[1])) << 16 |
                              int(uint8_t(h[2])) << 8 | int(uint8_t(h[3]));
                   },
                   true},
        PageDamage{
            "ALeafInTheMiddle", 600,
            [](const fs::path& f) {
                // Ordering by path follows the tree, and the offset is half the number of leaves:
                // of 30 leaves it skips 15 and takes the 16th. Rows therefore lie on both sides of
                // the damage.
                return OnePage(
                    f,
                    "SELECT pageno FROM dbstat WHERE name = 'prefs' AND pagetype = 'leaf' "
                    "ORDER BY path LIMIT 1 OFFSET "
                    "(SELECT count(*) / 2 FROM dbstat WHERE name = 'prefs' AND pagetype = 'leaf')");
            },
            false}),
    [](const auto& info) { return std::string(info.param.name); });

// The game's 87 keys fit on one page: a damaged sector anywhere on it, page header included,
// loses only the rows whose cells it overwrote.
TEST(SqlitePreferenceStore, ADamagedSectorOnTheOnePageLosesOnlyTheRowsItHeld) {
    std::map<std::string, std::string> rows{{"coin", "98765432109876543210987654321"}};
    for (const char* k :
         {"gameRunCounter", "GamePlayedCounter", "bestDistanse", "Sound", "SoundRun", "Vibrate"})
        rows[k] = std::to_string(rows.size());
    // The size is read before the new key is inserted, as C++17 evaluates the right side of an
    // assignment first. kind0Bought gets 7, kind0LVL 10 and kind1Bought 1011, so the values differ
    // and a mixed-up row would show.
    for (int kind = 0; kind < 20; ++kind)
        for (const char* ending : {"Bought", "Value", "UpgradeCost", "LVL"})
            rows["kind" + std::to_string(kind) + ending] =
                std::to_string(kind * 1000 + rows.size());
    ASSERT_EQ(rows.size(), 87u);
    TempFolder made;
    {
        // Written in no key order, as the game writes them: a cell's place on the page then
        // says nothing of its key's place in the table.
        std::vector<std::string> keys;
        for (const auto& [k, v] : rows) keys.push_back(k);
        std::shuffle(keys.begin(), keys.end(), std::mt19937(25));
        auto store = MustOpen(made / "prefs.db");
        for (const std::string& k : keys) store->SetString(k, rows[k]);
    }
    const std::string original = test::ReadBytes(made / "prefs.db");
    // The sector arithmetic below covers one page only, so the test stops if the table has grown
    // beyond it. With a single page, the root page is also the leaf that holds the rows.
    ASSERT_EQ(OnePage(made / "prefs.db", "SELECT count(*) FROM dbstat WHERE name = 'prefs'"), 1);
    const int page =
        OnePage(made / "prefs.db", "SELECT rootpage FROM sqlite_schema WHERE name = 'prefs'");
    const size_t pageStart = size_t(page - 1) * 4096;

    // Each sector once overwritten with one byte, once with noise.
    std::mt19937 noise(7);
    for (size_t damage = 0; damage < 16; ++damage) {
        // Eight sectors of 512 bytes make up the page, so rounds 0 to 7 and 8 to 15 visit the same
        // ones: round 11 is sector 3 with noise. Sector 0 holds the page header and the cell
        // pointers, so there the rows must be found without either.
        const size_t sector = damage % 8;
        SCOPED_TRACE("sector " + std::to_string(sector) + (damage < 8 ? ", one byte" : ", noise"));
        TempFolder folder;
        std::string bytes = original;
        // A half-open range: with the page starting at byte 4096, sector 3 runs from 5632 up to
        // but not including 6144.
        const size_t from = pageStart + sector * 512, to = from + 512;
        for (size_t k = from; k < to; ++k) bytes[k] = damage < 8 ? '\xAB' : char(noise());
        test::WriteBytes(folder / "prefs.db", bytes);
        LogCapture log;
        // The store is a temporary that closes at the end of this statement; back holds its own
        // copy of the rows.
        const auto back = MustOpen(folder / "prefs.db")->All();
        // Noise can look like a cell to SQLite as well; a byte repeated cannot. It can cut
        // through a stored key, which then comes back as the damaged file holds it (where the
        // cut falls depends on the order the keys were shuffled into).
        if (damage < 8) {
            for (const auto& kept : back) {
                const std::string& key = kept.first;
                // An unknown key is accepted only if the damaged bytes at some row's old place
                // read exactly as that key, at the same length. Vibrate cut after three letters
                // would come back as Vib and four 0xAB bytes.
                const bool cut = std::any_of(rows.begin(), rows.end(), [&](const auto& row) {
                    // Key and value lie next to each other in the record, so they are searched as
                    // one text. The bare key Sound would also match the start of SoundRun.
                    const size_t at = original.find(row.first + row.second, pageStart);
                    return at != std::string::npos && bytes.compare(at, key.size(), key) == 0 &&
                           key.size() == row.first.size();
                });
                EXPECT_TRUE(rows.count(key) || cut) << "a row never stored came back: " << key;
            }
        }
        for (const auto& [key, value] : rows) {
            // The cell: a few bytes of lengths, the key, the value.
            const size_t at = original.find(key + value, pageStart);
            ASSERT_NE(at, std::string::npos) << key;
            // Two ranges overlap when each starts before the other ends. The 5 bytes before the
            // key stand for the cell's lengths: if the sector ends at 6144, a key at 6148 counts
            // as hit and one at 6149 does not.
            const bool hit = at - 5 < to && at + key.size() + value.size() > from;
            const auto it = back.find(key);
            // A cell the damage left whole comes back as it was; one it hit may come back with
            // what the damage wrote, as SQLite itself would read it.
            if (!hit) {
                if (it == back.end()) {
                    // Recorded without leaving the loop, so one run lists all the missing rows for
                    // this sector.
                    ADD_FAILURE() << key << " was not in the damaged sector but did not come back";
                    continue;
                }
                EXPECT_EQ(it->second.s, value) << key << " comes back as it was";
            } else if (damage < 8 && it != back.end()) {
                // With the repeated byte a hit row may be missing, but under its own key it must
                // have its old value. After noise nothing is asked of hit rows.
                EXPECT_EQ(it->second.s, value) << key;
            }
        }
    }
}

TEST(SqlitePreferenceStore, ASecondDamageInTheSameSecondGetsItsOwnName) {
    TempFolder folder;
    LogCapture log;
    // The second round damages the fresh store that the first round left behind, so two different
    // files have to be set aside from the same path.
    for (int i = 0; i < 2; ++i) {
        { auto store = MustOpen(folder / "prefs.db"); }
        test::WriteBytes(folder / "prefs.db",
                         "not a database, round " + std::to_string(i) + std::string(200, '!'));
        auto store = MustOpen(folder / "prefs.db");
    }
    // Whether or not the clock ticked between them, neither old file was replaced.
    EXPECT_EQ(test::FilesStartingWith(folder.path(), "prefs.db.damaged-").size(), 2u);
}

TEST(SqlitePreferenceStore, ADamagedFileTheStoreWasNotMadeFromIsNamedOnce) {
    TempFolder folder;
    {
        auto store = MustOpen(folder / "prefs.db");
        store->SetString("coin", "12");
    }
    // A store rescued into a fresh one says nothing more about its own damaged file.
    test::WriteBytes(folder / "prefs.db", "not a database" + std::string(200, '!'));
    { auto rescued = MustOpen(folder / "prefs.db"); }
    {
        LogCapture log;
        auto store = MustOpen(folder / "prefs.db");
        EXPECT_TRUE(log.Lines(LogLevel::Warning).empty());
    }
    // One put beside it that holds rows the store may lack: named at the next launch only.
    const fs::path stray = folder / "prefs.db.damaged-20990101T000000";
    // The name has the prefix of a set-aside file, but no open of this store produced it.
    test::WriteBytes(stray, "rows of a rescue cut short");
    // The store is closed between the rounds, so having named the file must be remembered beyond
    // the life of the store object. The log is new in each round and counts that launch alone.
    for (int launch = 0; launch < 2; ++launch) {
        LogCapture log;
        auto store = MustOpen(folder / "prefs.db");
        const auto warnings = log.Lines(LogLevel::Warning);
        ASSERT_EQ(warnings.size(), launch == 0 ? 1u : 0u) << "launch " << launch;
        if (launch == 0) {
            EXPECT_NE(warnings[0].find(stray.string()), std::string::npos) << warnings[0];
        }
    }
}

// ---- Reading without a trace ----

std::set<std::string> Names(const fs::path& folder) {
    // A sorted set makes two listings comparable, since directory iteration has no fixed order.
    std::set<std::string> names;
    for (const auto& e : fs::directory_iterator(folder)) names.insert(e.path().filename().string());
    return names;
}

TEST(SqlitePreferenceStore, ReadingItCreatesNothingBesideIt) {
    // A full disk or another program's lock makes any new "-wal" or "-shm" fail, and with it
    // the read: the stored balance must be readable without them.
    struct Case {
        const char* name;
        std::function<void(const fs::path& file)> beside;
    };
    const Case cases[] = {
        {"alone", [](const fs::path&) {}},
        {"an empty -wal", [](const fs::path& f) { test::WriteBytes(f.string() + "-wal", ""); }},
        {"a symlinked -wal",
         [](const fs::path& f) {
             // The link points to a missing file in the same folder. Creating the WAL through it
             // would make "nowhere" appear, and the comparison of names would show it.
             fs::create_symlink(f.parent_path() / "nowhere", f.string() + "-wal");
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TempFolder folder;
        const fs::path file = folder / "prefs.db";
        {
            auto store = MustOpen(file);
            store->SetString("coin", "123456789012345678901234567890");
        }  // closing moves everything into the main file
        c.beside(file);
        // Taken after the case has added its own file, so that only what the read creates can make
        // a difference.
        const auto before = Names(folder.path());
        std::string error;
        auto store = SqlitePreferenceStore::OpenReadOnly(file, &error);
        ASSERT_TRUE(store) << error;
        EXPECT_EQ(store->GetString("coin"), "123456789012345678901234567890");
        // Compared while the store is still open, so a file that exists only until closing would
        // be noticed too.
        EXPECT_EQ(Names(folder.path()), before);
    }
}

// ---- A data folder that cannot be written ----

TEST(OpenPreferenceStore, UnwritableFolderFallsBackToMemoryWithOneError) {
    TempFolder folder;
    // A plain file in place of a parent folder makes creation fail for root as well, which
    // permission bits would not.
    test::WriteBytes(folder / "plain-file", "x");
    LogCapture log;
    auto store = OpenPreferenceStore(folder / "plain-file" / "vantoola");
    ASSERT_NE(dynamic_cast<MemoryPreferenceStore*>(store.get()), nullptr);
    const auto errors = log.Lines(LogLevel::Error);
    ASSERT_EQ(errors.size(), 1u);
    EXPECT_NE(errors[0].find((folder / "plain-file" / "vantoola").string()), std::string::npos)
        << errors[0];
    EXPECT_TRUE(log.Lines(LogLevel::Warning).empty());
    store->SetString("coin", "5");  // the session goes on
    EXPECT_EQ(store->GetString("coin"), "5");
}

TEST(OpenPreferenceStore, ReadOnlyFolderKeepsTheOldValuesForTheSession) {
    // Root is not bound by the permission bits, so the open would succeed and no fallback would
    // take place.
    if (geteuid() == 0) GTEST_SKIP() << "root writes into read-only folders";
    TempFolder folder;
    const fs::path data = folder / "data";
    {
        auto store = OpenPreferenceStore(data);
        store->SetString("coin", "77");
    }
    const std::string before = test::ReadBytes(data / "prefs.db");
    // Read and enter but not write: prefs.db can be opened, yet no file can be created beside it.
    chmod(data.c_str(), 0500);
    LogCapture log;
    auto store = OpenPreferenceStore(data);
    // Restored before the first assertion, which may leave the test early; files in a folder
    // without write permission cannot be deleted.
    chmod(data.c_str(), 0700);
    ASSERT_NE(dynamic_cast<MemoryPreferenceStore*>(store.get()), nullptr);
    EXPECT_EQ(store->GetString("coin"), "77");
    EXPECT_EQ(log.Lines(LogLevel::Error).size(), 1u);
    // The values were copied into memory, and the file they came from must be left untouched.
    EXPECT_EQ(test::ReadBytes(data / "prefs.db"), before);
}

TEST(OpenPreferenceStore, CreatesTheFolderAndItsParentsPrivate) {
    TempFolder folder;
    // Gives the existing folder a mode different from the 0700 expected of new ones, so a change
    // to it would show below.
    chmod(folder.path().c_str(), 0755);
    LogCapture log;
    auto store = OpenPreferenceStore(folder / "share" / "vantoola");
    ASSERT_NE(dynamic_cast<SqlitePreferenceStore*>(store.get()), nullptr);
    struct stat st {};
    for (const fs::path& p : {folder / "share", folder / "share" / "vantoola"}) {
        ASSERT_EQ(stat(p.c_str(), &st), 0);
        // The mask drops the file type bits that st_mode also carries. The parent is checked too,
        // as it was created by the same call.
        EXPECT_EQ(st.st_mode & 0777, 0700u) << p;
    }
    ASSERT_EQ(stat(folder.path().c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 0777, 0755u) << "an existing folder keeps its mode";
    EXPECT_TRUE(log.Lines(LogLevel::Error).empty());
}

// ---- Where the data folder is ----

struct FolderCase {
    // nullopt means the option was not given; an empty text means it was given without content,
    // and the two lead to different results.
    std::optional<std::string> option;
    const char* xdg;  // nullptr: unset
    const char* home;
    // nullptr means that no folder may be returned and an error is due.
    const char* expected;
};

TEST(ResolveDataFolder, OptionThenXdgThenHome) {
    const std::string savedHome = getenv("HOME") ? getenv("HOME") : "";
    const char* savedXdg = getenv("XDG_DATA_HOME");
    // A later setenv may invalidate the text behind savedXdg, so the text is copied now. The
    // pointer itself is used afterwards only to tell set from unset.
    const std::string xdgCopy = savedXdg ? savedXdg : "";
    // The option is taken as it stands, even when relative, while "vantoola" is appended to the
    // other two. A relative or empty XDG_DATA_HOME is passed over in favour of HOME, and a
    // relative HOME does no harm as long as XDG_DATA_HOME decides.
    const FolderCase cases[] = {
        {"/games/data", "/xdg", "/home/ann", "/games/data"},
        {"rel/dir", nullptr, "/home/ann", "rel/dir"},
        {std::nullopt, "/xdg", "/home/ann", "/xdg/vantoola"},
        {std::nullopt, nullptr, "/home/ann", "/home/ann/.local/share/vantoola"},
        {std::nullopt, "", "/home/ann", "/home/ann/.local/share/vantoola"},
        {std::nullopt, "relative/xdg", "/home/ann", "/home/ann/.local/share/vantoola"},
        // Refused (nullptr): an unset shell variable as the option, a home relative to
        // wherever the game happens to start.
        {"", "/xdg", "/home/ann", nullptr},
        {std::nullopt, nullptr, "home/ann", nullptr},
        {std::nullopt, "relative/xdg", "./", nullptr},
        {std::nullopt, "/xdg", "home/ann", "/xdg/vantoola"},
    };
    for (const FolderCase& c : cases) {
        if (c.xdg)
            setenv("XDG_DATA_HOME", c.xdg, 1);
        else
            unsetenv("XDG_DATA_HOME");
        setenv("HOME", c.home, 1);
        SCOPED_TRACE(std::string(c.xdg ? c.xdg : "(unset)") + " " + c.home);
        std::string error;
        const auto folder = ResolveDataFolder(c.option, &error);
        if (!c.expected) {
            EXPECT_FALSE(folder) << *folder;
            // The error must name the source that was refused: the option if one was given,
            // otherwise the text of HOME, such as "home/ann".
            EXPECT_NE(error.find(c.option ? "--data-dir" : c.home), std::string::npos) << error;
            continue;
        }
        ASSERT_TRUE(folder) << error;
        EXPECT_EQ(*folder, fs::path(c.expected));
    }
    // The environment belongs to the whole process, so later tests would otherwise see the values
    // of the last case.
    setenv("HOME", savedHome.c_str(), 1);
    if (savedXdg)
        setenv("XDG_DATA_HOME", xdgCopy.c_str(), 1);
    else
        unsetenv("XDG_DATA_HOME");
}

TEST(TakeDataDirOption, RemovesTheOptionAndItsValue) {
    std::vector<std::string> args{"set",   "--data-dir", "/d1",           "Sound",
                                  "--int", "1",          "--data-dir=/d2"};
    // Both spellings are recognised, and the last one wins. The earlier option goes with its
    // separate value "/d1", while the remaining arguments keep their order.
    EXPECT_EQ(TakeDataDirOption(args), "/d2");
    EXPECT_EQ(args, (std::vector<std::string>{"set", "Sound", "--int", "1"}));
    std::vector<std::string> dangling{"--data-dir"};
    // An option at the end without a value yields nothing and stays in the list, where the caller
    // can still find it.
    EXPECT_EQ(TakeDataDirOption(dangling), std::nullopt);
    EXPECT_EQ(dangling.size(), 1u);
}

}  // namespace
}  // namespace vt
