#include <gtest/gtest.h>

#include <string>

#include "platform/core/Statics.h"
#include "progression/BigIntegerFormatter.h"

using namespace vt;

namespace {

BigInteger Pow10(int n, const char* lead = "1") {
    return *BigInteger::Parse(std::string(lead) + std::string(static_cast<size_t>(n), '0'));
}
BigInteger Num(const char* text) { return *BigInteger::Parse(text); }

class BigIntegerFormatterTest : public ::testing::Test {
protected:
    void SetUp() override { Statics::ResetAll(); }  // an empty suffix list, no batches yet
};

TEST_F(BigIntegerFormatterTest, ShortFormsCutDigitsAndDropAZeroDecimal) {
    struct Case {
        BigInteger amount;
        const char* shown;
    };
    const Case cases[] = {
        {Num("0"), "0"},          {Num("999"), "999"},       {Num("1000"), "1k"},
        {Num("1099"), "1k"},      {Num("1234"), "1.2k"},     {Num("1999"), "1.9k"},
        {Num("10500"), "10.5k"},  {Num("20000"), "20k"},     {Num("100000"), "100k"},
        {Num("300000"), "300k"},  {Num("999999"), "999.9k"}, {Num("1000000"), "1M"},
        {Num("1500000"), "1.5M"}, {Num("1999999"), "1.9M"},  {Num("123456789"), "123.4M"},
        {Pow10(8, "12"), "1.2B"}, {Pow10(12), "1Q"},         {Pow10(15), "1a"},
        {Pow10(45), "1l"},        {Pow10(87), "1z"},         {Pow10(90), "1aa"},
        {Pow10(120), "1kk"},      {Pow10(168), "1aaa"},      {Pow10(13, "35"), "350Q"},
        {Pow10(16, "2"), "20a"},  {Num("-1234"), "-1.2k"},   {Num("-12"), "-12"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(BigIntegerFormatter::FormatWithSuffix(c.amount), c.shown) << c.amount.ToString();
}

TEST_F(BigIntegerFormatterTest, ScientificFormKeepsThreeDigitsAndTrailingZeros) {
    EXPECT_EQ(BigIntegerFormatter::FormatScientific(Num("999")), "999");
    EXPECT_EQ(BigIntegerFormatter::FormatScientific(Num("1000")), "1.000e3");
    EXPECT_EQ(BigIntegerFormatter::FormatScientific(Num("1234567")), "1.234e6");
    EXPECT_EQ(BigIntegerFormatter::FormatScientific(Pow10(120)), "1.000e120");
}

TEST_F(BigIntegerFormatterTest, SuffixesAreGeneratedInWholeBatchesAndKeepTheirIndex) {
    auto& suffixes = BigIntegerFormatter::suffixes;
    EXPECT_TRUE(suffixes.empty());
    EXPECT_EQ(BigIntegerFormatter::FormatWithSuffix(Num("5000")), "5k");
    EXPECT_EQ(suffixes, (std::vector<std::string>{"", "k", "M", "B", "Q"}));
    EXPECT_EQ(BigIntegerFormatter::suffixesCounterForGeneration, 0);

    // Asking for 10^120 first fills every index below it, in order.
    EXPECT_EQ(BigIntegerFormatter::FormatWithSuffix(Pow10(120)), "1kk");
    ASSERT_EQ(suffixes.size(), 56u);
    EXPECT_EQ(BigIntegerFormatter::suffixesCounterForGeneration, 2);
    EXPECT_EQ(suffixes[5], "a");
    EXPECT_EQ(suffixes[14], "j");
    EXPECT_EQ(suffixes[15], "l");  // no lone k
    EXPECT_EQ(suffixes[29], "z");
    EXPECT_EQ(suffixes[30], "aa");
    EXPECT_EQ(suffixes[55], "zz");
    for (int i = 5; i <= 55; ++i) EXPECT_NE(suffixes[static_cast<size_t>(i)], "k") << i;

    EXPECT_EQ(BigIntegerFormatter::FormatWithSuffix(Pow10(45)), "1l");
    EXPECT_EQ(suffixes.size(), 56u);
    EXPECT_EQ(BigIntegerFormatter::FormatWithSuffix(Pow10(243)), "1zzz");
    EXPECT_EQ(suffixes.size(), 82u);
    EXPECT_EQ(BigIntegerFormatter::FormatWithSuffix(Pow10(246)), "1aaaa");
}

}  // namespace
