/*
 * Checks the per-kind upgrade records: how cost, value and level grow, and how they travel to and
 * from the stored preferences. The fields are static, so Upgrade and SetPrefs work without a
 * scene, while loading needs Launch and a frame with the record components in place. ForEachRecord
 * runs the same check over each kind. Expected costs are worked out apart from the records, and
 * stored rows are compared with the shared first-run table.
 */
#include <gtest/gtest.h>

#include <string>
#include <tuple>
#include <vector>

#include "kinds/StoredKeys.h"
#include "progression/ModelRecords.h"
#include "support/FirstRunRows.h"
#include "support/ScriptFixture.h"

using namespace vt;
using vt::test::ScriptFixture;

namespace {

BigInteger Num(const char* text) { return *BigInteger::Parse(text); }

// The root is computed in doubles and truncated, so a result a hair under a whole number loses
// one: 4 gives 1 and 25 gives 4, while 9 gives 3. An exact integer root would change upgrade
// costs.
TEST(UpgradeRootTerm, IsTheFloatingPointRootNotTheExactOne) {
    const std::vector<std::pair<int, int>> cases = {
        {1, 1},  {2, 1},  {3, 1},  {4, 1},  {9, 3},    {16, 3},   {25, 4},
        {36, 5}, {49, 6}, {64, 7}, {81, 9}, {100, 10}, {121, 11}, {144, 11}};
    for (auto [x, r] : cases) EXPECT_EQ(UpgradeRootTerm(BigInteger(x)), BigInteger(r)) << x;
}

// Joins the GoogleTest fixture with the script fixture, which supplies Launch, Frames and prefs to
// the tests.
struct RecordTest : ::testing::Test, ScriptFixture {
    static void RecordsOnly(World&) {
        GameObject& g = GameObject::Create("ProgressionRecords");
        // ForEachRecord passes the type as a template argument and no value, hence the templated
        // lambda with an empty parameter list.
        ForEachRecord([&]<class Record>() { g.AddComponent<Record>(); });
    }
};

// Each next cost is cost + r(cost) + r(value). From level 1 that is 7 + 2 + 1 = 10. At level 7 the
// truncated root shows: 36 + 5 + 2 = 43, where an exact root of 36 would give 44.
TEST_F(RecordTest, BuffaloWorkedUpgradeSequence) {
    // (level, value, cost) before each upgrade.
    const std::vector<std::tuple<int, int, int>> expected = {
        {1, 1, 7},  {2, 2, 10}, {3, 3, 14}, {4, 4, 18},   {5, 5, 23},   {6, 6, 29},
        {7, 7, 36}, {8, 8, 43}, {9, 9, 51}, {10, 10, 61}, {11, 11, 71}, {12, 12, 82}};
    for (auto [level, value, cost] : expected) {
        EXPECT_EQ(ModelBuffalo::buffaloLVL, BigInteger(level));
        EXPECT_EQ(ModelBuffalo::buffaloValue, BigInteger(value)) << "level " << level;
        EXPECT_EQ(ModelBuffalo::buffaloUpgradeCost, BigInteger(cost)) << "level " << level;
        ModelBuffalo::Upgrade();
    }
    EXPECT_TRUE(ModelBuffalo::buffaloBought);
    EXPECT_EQ(prefs().writes, 0);  // Upgrade never saves
}

TEST_F(RecordTest, UpgradeUsesTheOldValueAndLargeKindsNeverOverflow) {
    ModelZebra::Upgrade();
    // The old value 10 goes into the cost before the value grows. With the new value 20 the last
    // root would be 4 and the cost 33, so Upgrade must work out the cost first.
    EXPECT_EQ(ModelZebra::zebraUpgradeCost, BigInteger(32));  // 25 + r(25) + r(10)
    EXPECT_EQ(ModelZebra::zebraValue, BigInteger(20));
    EXPECT_EQ(ModelZebra::zebraLVL, BigInteger(2));
    EXPECT_FALSE(ModelZebra::zebraBought);  // ownership is the purchase's business

    EXPECT_EQ(ModelEflamma::eflammaUpgradeCost, Num("20000000000000000"));
    ModelEflamma::Upgrade();
    // The roots of 2 x 10^16 and of the old value 3.5 x 10^14 are 141421356 and 18708286, together
    // the 160129642 added here.
    EXPECT_EQ(ModelEflamma::eflammaUpgradeCost, Num("20000000160129642"));
    EXPECT_EQ(ModelEflamma::eflammaValue, Num("700000000000000"));

    // The level is a BigInteger too.
    ModelBison::bisonLVL = Num("99999999999999999999");
    ModelBison::Upgrade();
    EXPECT_EQ(ModelBison::bisonLVL, Num("100000000000000000000"));
}

// Upgrade costs worked out apart from the game, step by step from the formula in doubles:
// cost += r(cost) + r(value), value += the kind's unit, with r(x) = trunc(e^(ln x / 2)) and,
// from 2^31 on, ln x = ln(x shifted so its top bit is bit 63) + (bit length - 64) ln 2.
struct UpgradeRun {
    // Must equal the record's Name(), since that is how the run finds its type.
    const char* kind;
    int upgrades;
    const char* cost;  // after that many upgrades from the first-run row
    int moreUpgrades;
    const char* costAfterMore;  // after that many in all
};

// An error of one in any root stays in the cost and feeds the later roots, so two checkpoints in a
// long run test all the steps before them.
TEST_F(RecordTest, LongUpgradeSequencesOfEveryKindCostWhatTheFormulaGives) {
    // Where a kind's cost first differed with the logarithm of the amount's own double, that
    // upgrade is the first checkpoint (Zepriscus's 54th, ...).
    const UpgradeRun runs[] = {
        {"Buffalo", 500, "78918", 1000, "299061"},
        {"Zebra", 500, "110908", 1000, "394086"},
        {"Giraffe", 500, "161339", 1000, "542538"},
        {"Elephant", 500, "261375", 1000, "833780"},
        {"Bubalus", 500, "473607", 1000, "1438559"},
        {"Gratiszeb", 500, "1130340", 1000, "2905583"},
        {"Ganasraffe", 500, "2681677", 1000, "6122340"},
        {"Amableleph", 500, "7022830", 1000, "14009920"},
        {"Bison", 500, "21096703", 1000, "35786021"},
        {"Zinata", 500, "81433645", 1000, "113261905"},
        {"Gipuffy", 312, "649126240", 1000, "744135010"},
        {"Elendia", 500, "3201814205", 1000, "3365198720"},
        {"Bupouli", 500, "85911353134", 1000, "86359342725"},
        {"Zepouli", 96, "156368907104", 1000, "157729678389"},
        {"Gipouli", 500, "782566595604", 1000, "784514977169"},
        {"Elepouli", 610, "3903688564676", 1000, "3907186304853"},
        {"Buzetraites", 270, "40003332049184", 1000, "40017880721682"},
        {"Zepriscus", 54, "500001535729862", 1000, "500048200160346"},
        {"Gispiculus", 500, "3500089761561407", 1000, "3500229254748358"},
        {"Eflamma", 350, "20000131335364422", 1000, "20000536119421052"},
    };
    for (const UpgradeRun& run : runs) {
        // Turns the name in the table into a type: the lambda is called for each record and
        // returns at once for those with another name.
        ForEachRecord([&]<class Record>() {
            if (Record::Name() != run.kind) return;
            for (int n = 1; n <= run.moreUpgrades; ++n) {
                Record::Upgrade();
                // The first checkpoint is read in passing and the same run goes on, so the second
                // total counts from the first-run row, not from here.
                if (n == run.upgrades) {
                    EXPECT_EQ(Record::UpgradeCost(), Num(run.cost)) << run.kind;
                }
            }
            EXPECT_EQ(Record::UpgradeCost(), Num(run.costAfterMore)) << run.kind;
            // Levels start at 1, so 1000 upgrades end at 1001.
            EXPECT_EQ(Record::LVL(), BigInteger(run.moreUpgrades + 1)) << run.kind;
        });
    }

    // Cost and value across 2^31 (a kind with a 32-bit unit) and across 2^64.
    ModelGipuffy::gipuffyUpgradeCost = Num("2097483648");            // 2^31 - 5 x 10^7
    ModelGipuffy::gipuffyValue = Num("197483648");                   // 100 units below 2^31
    ModelEflamma::eflammaUpgradeCost = Num("18446740073709551616");  // 2^64 - 4 x 10^12
    ModelEflamma::eflammaValue = Num("18346744073709551616");        // 2^64 - 10^17
    for (int n = 0; n < 1000; ++n) {
        ModelGipuffy::Upgrade();
        ModelEflamma::Upgrade();
    }
    EXPECT_EQ(ModelGipuffy::gipuffyUpgradeCost, Num("2238295507"));
    EXPECT_EQ(ModelGipuffy::gipuffyValue, Num("19697483648"));
    EXPECT_EQ(ModelEflamma::eflammaUpgradeCost, Num("18446748672330129072"));
    EXPECT_EQ(ModelEflamma::eflammaValue, Num("18696744073709551616"));
}

TEST_F(RecordTest, FirstStartWritesTheFirstRunRowOfEveryKind) {
    // The store is empty here, so the frame after launch takes the first-run path for each kind.
    Launch(RecordsOnly);
    Frames(1);
    // Four entries a kind: the flag, the value, the cost and the level. The exact total also shows
    // that nothing else was written.
    EXPECT_EQ(prefs().All().size(), 4 * test::kFirstRunRows.size());
    for (const test::FirstRunRow& row : test::kFirstRunRows) {
        const std::string k(row.prefix);
        EXPECT_EQ(prefs().GetInt(k + "Bought"), row.owned ? 1 : 0) << k;
        EXPECT_EQ(prefs().GetString(k + "Value"), row.value) << k;
        EXPECT_EQ(prefs().GetString(k + "UpgradeCost"), row.upgradeCost) << k;
        EXPECT_EQ(prefs().GetString(k + "LVL"), "1") << k;
    }
    // The records in memory, in shop order.
    size_t index = 0;
    ForEachRecord([&]<class Record>() {
        // Guards the index into the table. ASSERT leaves only this call of the lambda, not the
        // test, so the final count check is still needed.
        ASSERT_LT(index, test::kFirstRunRows.size());
        const test::FirstRunRow& row = test::kFirstRunRows[index++];
        EXPECT_EQ(Record::Prefix(), row.prefix);
        EXPECT_EQ(Record::Bought(), row.owned) << row.prefix;
        EXPECT_EQ(Record::Value().ToString(), row.value) << row.prefix;
        EXPECT_EQ(Record::UpgradeCost().ToString(), row.upgradeCost) << row.prefix;
        EXPECT_EQ(Record::LVL(), BigInteger(1)) << row.prefix;
    });
    // Catches a kind that is in the table but not visited by ForEachRecord.
    EXPECT_EQ(index, test::kFirstRunRows.size());
}

// The flag is read first: 1 loads the three texts, 0 marks the kind as not owned and keeps the
// first-run amounts, and another number leaves the record alone with a log entry.
TEST_F(RecordTest, StoredFlagDecidesWhatIsRead) {
    prefs().SetInt("zebraBought", 0);  // not owned: the texts are not read
    prefs().SetString("zebraValue", "999");
    prefs().SetString("zebraUpgradeCost", "999");
    prefs().SetString("zebraLVL", "9");
    prefs().SetInt("giraffeBought", 1);
    prefs().SetString("giraffeValue", "100");
    prefs().SetString("giraffeUpgradeCost", "321");
    prefs().SetString("giraffeLVL", "2");
    prefs().SetInt("elephantBought", 7);  // neither 0 nor 1: nothing changes
    prefs().SetString("elephantValue", "1");
    // Buffalo is owned in its first-run row, so this shows that a stored 0 takes ownership away
    // and is not mistaken for a missing flag.
    prefs().SetInt("buffaloBought", 0);
    Launch(RecordsOnly);
    Frames(1);

    EXPECT_FALSE(ModelZebra::zebraBought);
    EXPECT_EQ(ModelZebra::zebraValue, BigInteger(10));
    EXPECT_EQ(ModelZebra::zebraUpgradeCost, BigInteger(25));
    EXPECT_EQ(ModelZebra::zebraLVL, BigInteger(1));
    EXPECT_TRUE(ModelGiraffe::giraffeBought);
    EXPECT_EQ(ModelGiraffe::giraffeValue, BigInteger(100));
    EXPECT_EQ(ModelGiraffe::giraffeUpgradeCost, BigInteger(321));
    EXPECT_EQ(ModelGiraffe::giraffeLVL, BigInteger(2));
    EXPECT_FALSE(ModelElephant::elephantBought);
    EXPECT_EQ(ModelElephant::elephantValue, BigInteger(250));
    EXPECT_FALSE(ModelBuffalo::buffaloBought);
    // The flag it could not read is said once; nothing else is.
    ASSERT_EQ(Log::Entries().size(), 1u);
    EXPECT_NE(Log::Entries()[0].text.find("\"elephantBought\" holds \"7\""), std::string::npos)
        << Log::Entries()[0].text;
}

// Each text is parsed on its own, so one bad amount costs only that field its stored value. The
// warning names the key and quotes the text, which is enough to find the entry.
TEST_F(RecordTest, UnreadableStoredAmountKeepsTheValueAndIsQuotedOnce) {
    prefs().SetInt("zebraBought", 1);
    prefs().SetString("zebraValue", "2O");  // a letter O
    prefs().SetString("zebraUpgradeCost", "40");
    prefs().SetString("zebraLVL", "2");
    Launch(RecordsOnly);
    Frames(1);

    EXPECT_TRUE(ModelZebra::zebraBought);
    EXPECT_EQ(ModelZebra::zebraValue, BigInteger(10));
    EXPECT_EQ(ModelZebra::zebraUpgradeCost, BigInteger(40));  // the readable ones still load
    EXPECT_EQ(ModelZebra::zebraLVL, BigInteger(2));
    ASSERT_EQ(Log::Entries().size(), 1u);
    EXPECT_EQ(Log::Entries()[0].level, LogLevel::Warning);
    EXPECT_NE(Log::Entries()[0].text.find("\"2O\""), std::string::npos) << Log::Entries()[0].text;
    EXPECT_NE(Log::Entries()[0].text.find("zebraValue"), std::string::npos);

    // Saving writes the amount held in memory, so the unreadable text is replaced by the first-run
    // 10.
    ModelZebra::SetPrefs();
    EXPECT_EQ(prefs().GetString("zebraValue"), "10");
}

// SetPrefs stores the flag as 1 whatever the one in memory says, here still false. Calling it
// therefore marks the kind as owned at the next launch.
TEST_F(RecordTest, SetPrefsStoresOwnedAndTheThreeTexts) {
    ModelGipouli::SetPrefs();
    EXPECT_EQ(prefs().GetInt("gipouliBought"), 1);
    EXPECT_EQ(prefs().GetString("gipouliValue"), "12200000000");
    EXPECT_EQ(prefs().GetString("gipouliUpgradeCost"), "781300000000");
    EXPECT_EQ(prefs().GetString("gipouliLVL"), "1");
    EXPECT_FALSE(ModelGipouli::gipouliBought);  // the store only; the purchase sets the flag
}

// Statics::ResetAll stands in for a new process: static fields would otherwise keep their values
// from one launch to the next.
TEST_F(RecordTest, RelaunchPutsEveryRecordBackToItsFirstRunRow) {
    ModelZebra::zebraBought = true;
    ModelZebra::Upgrade();
    Statics::ResetAll();
    EXPECT_FALSE(ModelZebra::zebraBought);
    EXPECT_EQ(ModelZebra::zebraValue, BigInteger(10));
    // The dump shows a BigInteger as text.
    EXPECT_EQ(Statics::Dump()["ModelZebra"]["zebraUpgradeCost"], "25");
    EXPECT_EQ(Statics::Dump()["ModelBupouli"]["addUnit"], 488300000);
    // This unit is above 2147483647, the largest signed 32-bit integer, and is dumped as text,
    // while the smaller one above comes out as a number.
    EXPECT_EQ(Statics::Dump()["ModelZepouli"]["addUnit"], "2400000000");
}

}  // namespace
