/*
 * Puts stored preference values through Load for amount, count and flag keys, steps a counter with
 * CountUp, and pins the key table's names and first-run values. A MemoryPreferenceStore holds the
 * stored values, and Load answers with a Loaded that tells a usable value from an absent or an
 * unusable one. Warnings go to the shared Log, whose entries the tests count exactly. That is why
 * they turn the echo off and clear the log before the calls they measure.
 */
#include <gtest/gtest.h>

#include <limits>
#include <set>
#include <string>

#include "kinds/StoredKeys.h"
#include "platform/core/Log.h"
#include "platform/device/PreferenceStore.h"

using namespace vt;

namespace {

using Value = PreferenceStore::Value;
using Other = Value::Other;

// Int and Text leave `other` at its default; Odd is for the stored forms that are neither an int
// nor plain text.
Value Int(int32_t i) { return {.isInt = true, .i = i, .s = {}}; }
Value Text(std::string s) { return {.isInt = false, .i = 0, .s = std::move(s)}; }
// The number travels as text in `s` while `i` stays 0, so a test can pass digits that no int32_t
// holds.
Value Odd(Other other, std::string s = {}) {
    return {.isInt = false, .i = 0, .s = std::move(s), .other = other};
}

// `flag` has no expected value of its own: when it is true, the number read is compared with
// `count`, so such a row must fill `count` too. The "tab and newline" row does this with 0 and
// true.
struct Case {
    const char* what;
    Value stored;
    // Compared as text, since an amount may be longer than any built-in integer, as the row of
    // forty nines is.
    const char* amount;            // what an amount key reads, or nullptr when it cannot
    // Empty when the form is no whole number and also when it passes 32 bits: 9999999999 is a good
    // amount but no count.
    std::optional<int32_t> count;  // what a count key reads
    // True only in the rows that hold 0 or 1; a stored 12 is a fine count and still no flag.
    bool flag;                     // a flag key reads it (as the count)
};

// One stored value through the three kinds of key. What cannot be read is said once, quoting
// it, and nothing is written.
TEST(StoredKeyLoad, EachStoredFormIsReadAsThePlainNumberItIsOrQuotedOnce) {
    // Blanks at either end and a single leading plus are accepted; a second sign, an inner blank
    // or a comma makes the text unusable for all three kinds of key. A real counts when it is
    // whole, so 1e+20 reads as a 1 with twenty zeros, while 1.5 is refused.
    const Case cases[] = {
        {"int", Int(12), "12", 12, false},
        {"int flag", Int(1), "1", 1, true},
        {"text", Text("12"), "12", 12, false},
        {"leading blank", Text(" 12"), "12", 12, false},
        {"trailing blank", Text("12 "), "12", 12, false},
        {"tab and newline", Text("\t0\n"), "0", 0, true},
        {"plus", Text("+3"), "3", 3, false},
        {"plus minus", Text("+-3"), nullptr, std::nullopt, false},
        {"minus plus", Text("-+3"), nullptr, std::nullopt, false},
        {"inner blank", Text("1 2"), nullptr, std::nullopt, false},
        {"comma", Text("12,500"), nullptr, std::nullopt, false},
        {"empty", Text(""), nullptr, std::nullopt, false},
        {"blanks only", Text("  "), nullptr, std::nullopt, false},
        {"lone plus", Text("+"), nullptr, std::nullopt, false},
        {"long text", Text(std::string(40, '9')), "9999999999999999999999999999999999999999",
         std::nullopt, false},
        {"beyond 32 bits", Odd(Other::Integer, "9999999999"), "9999999999", std::nullopt, false},
        {"largest 64 bits", Odd(Other::Integer, "9223372036854775807"), "9223372036854775807",
         std::nullopt, false},
        {"whole real", Odd(Other::Real, "1234567"), "1234567", 1234567, false},
        {"real one", Odd(Other::Real, "1"), "1", 1, true},
        {"huge whole real", Odd(Other::Real, "1e+20"), "100000000000000000000", std::nullopt,
         false},
        {"fraction", Odd(Other::Real, "1.5"), nullptr, std::nullopt, false},
        {"infinity", Odd(Other::Real, "inf"), nullptr, std::nullopt, false},
        {"blob", Odd(Other::Blob, "12"), nullptr, std::nullopt, false},
        {"null", Odd(Other::Null), nullptr, std::nullopt, false},
    };
    constexpr AmountKey amount{"amount", 0};
    constexpr CountKey count{"count", 0};
    constexpr FlagKey flag{"flag", 1};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        MemoryPreferenceStore prefs;
        // The same value goes under all three names, because a missing key would load as absent,
        // which logs nothing and would upset the count of warnings below.
        for (std::string_view key : {amount.name, count.name, flag.name}) prefs.Put(key, c.stored);
        Log::SetEcho(false);
        Log::Clear();

        const Loaded<BigInteger> a = Load(prefs, amount);
        // An ASSERT, because the value is looked at next; a mismatch ends the whole test, and the
        // cases after it do not run.
        ASSERT_EQ(a.ok(), c.amount != nullptr);
        if (c.amount) {
            EXPECT_EQ(a.value.ToString(), c.amount);
        }
        const Loaded<int32_t> n = Load(prefs, count);
        ASSERT_EQ(n.ok(), c.count.has_value());
        if (c.count) {
            EXPECT_EQ(n.value, *c.count);
        }
        const Loaded<int32_t> f = Load(prefs, flag);
        ASSERT_EQ(f.ok(), c.flag);
        if (c.flag) {
            EXPECT_EQ(f.value, *c.count);
        }

        // One warning for each kind of key that could not use the value: "1" gives none, "12"
        // gives one (the flag), forty nines give two, and "1.5" gives three.
        const int unusable = (a.ok() ? 0 : 1) + (n.ok() ? 0 : 1) + (f.ok() ? 0 : 1);
        ASSERT_EQ(Log::Entries().size(), size_t(unusable));
        for (const LogEntry& e : Log::Entries()) {
            EXPECT_EQ(e.level, LogLevel::Warning);
            // Null and blob are left out of the quoting check. The others must appear in quotes in
            // their stored form, so the huge real is looked for as "1e+20" and not as its expanded
            // digits.
            if (c.stored.other != Other::Null && c.stored.other != Other::Blob) {
                EXPECT_NE(
                    e.text.find("\"" + (c.stored.isInt ? std::to_string(c.stored.i) : c.stored.s) +
                                "\""),
                    std::string::npos)
                    << e.text;
            }
        }
        // Loading writes nothing, whatever it found.
        EXPECT_EQ(prefs.writes, 0);
        // The stored form is not tidied either: " 12" keeps its leading blank after being read as
        // 12.
        EXPECT_EQ(prefs.Find(amount.name), c.stored);

        // A quiet read gives the same answer without a word.
        Log::Clear();
        EXPECT_EQ(Load(prefs, amount, false).ok(), a.ok());
        EXPECT_TRUE(Log::Entries().empty());
    }
}

TEST(StoredKeyLoad, AbsentKeysAndNegativeValues) {
    MemoryPreferenceStore prefs;
    Log::SetEcho(false);
    Log::Clear();
    // A key that was never stored is Absent, not Unusable, and gives no warning.
    EXPECT_EQ(Load(prefs, StoredKeys::coin).found, Found::Absent);
    EXPECT_EQ(Load(prefs, StoredKeys::Sound).found, Found::Absent);
    EXPECT_TRUE(Log::Entries().empty());

    // A negative amount or count is still the number stored: used, and said.
    prefs.Put(StoredKeys::coin.name, Text("-5"));
    prefs.Put(StoredKeys::gameRunCounter.name, Int(-1));
    prefs.Put(StoredKeys::Vibrate.name, Int(-1));
    EXPECT_EQ(Load(prefs, StoredKeys::coin).value, BigInteger(-5));
    EXPECT_EQ(Load(prefs, StoredKeys::gameRunCounter).value, -1);
    EXPECT_EQ(Load(prefs, StoredKeys::Vibrate).found, Found::Unusable);
    // One entry per load: the first two values are used and still reported, and the flag is
    // reported because -1 is neither 0 nor 1.
    EXPECT_EQ(Log::Entries().size(), 3u);
}

TEST(StoredKeyLoad, CountingUpStopsAtTheLargestCount) {
    Log::SetEcho(false);
    Log::Clear();
    constexpr int32_t kMax = std::numeric_limits<int32_t>::max();
    EXPECT_EQ(CountUp(StoredKeys::GamePlayedCounter, 5), 6);
    // Reaching the maximum is still a normal step without a warning. Only a count already there
    // stays put, and that is logged once with the key's name.
    EXPECT_EQ(CountUp(StoredKeys::GamePlayedCounter, kMax - 1), kMax);
    EXPECT_TRUE(Log::Entries().empty());
    EXPECT_EQ(CountUp(StoredKeys::GamePlayedCounter, kMax), kMax);
    ASSERT_EQ(Log::Entries().size(), 1u);
    EXPECT_NE(Log::Entries()[0].text.find("GamePlayedCounter"), std::string::npos);
}

// The names are the game's 87, each once, with the kinds' four stamped from the kind list.
TEST(StoredKeyNames, EveryKeyOnceWithTheKindsFourInShopOrder) {
    // A set drops repeats, so a name listed twice would make the size come out smaller.
    const std::set<std::string_view> unique(StoredKeys::names.begin(), StoredKeys::names.end());
    EXPECT_EQ(unique.size(), 87u);
    // With four names a kind from index 7, the zebra's begin at 11 and zebraValue falls at 12. A
    // key added before them or a changed order moves these positions.
    EXPECT_EQ(StoredKeys::names[7], "buffaloBought");
    EXPECT_EQ(StoredKeys::names[12], "zebraValue");
    EXPECT_EQ(StoredKeys::names[86], "eflammaLVL");
    EXPECT_EQ(StoredKeys::Of(AnimalKind::Gipouli).upgradeCost.name, "gipouliUpgradeCost");
    // First-launch values, written out by hand: only the buffalo is owned; every level is 1.
    EXPECT_EQ(StoredKeys::Of(AnimalKind::Buffalo).bought.firstRun, 1);
    EXPECT_EQ(StoredKeys::Of(AnimalKind::Zebra).bought.firstRun, 0);
    EXPECT_EQ(StoredKeys::Of(AnimalKind::Zebra).value.firstRun, 10);
    // Far beyond 32 bits, so this first-run value does not fit the int32_t that counts use.
    EXPECT_EQ(StoredKeys::Of(AnimalKind::Eflamma).upgradeCost.firstRun, 20000000000000000);
    EXPECT_EQ(StoredKeys::Of(AnimalKind::Eflamma).lvl.firstRun, 1);
    EXPECT_EQ(StoredKeys::coin.firstRun, 0);
    EXPECT_EQ(StoredKeys::GamePlayedCounter.firstRun, 1);
}

}  // namespace
