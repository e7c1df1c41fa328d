/*
 * Checks how large amounts are written, as a short form with a letter suffix or in scientific
 * notation. Suffixes sit in a static list indexed by groups of three digits, which grows a batch
 * at a time when an amount needs it, so the order of calls affects the list but must not affect
 * the text. Fixed examples come first, then the growth of the list. Last, a sweep over many
 * lengths compares the formatter with a plain reference that keeps no cache.
 */
#include <gtest/gtest.h>

#include <string>

#include "platform/core/Statics.h"
#include "progression/BigIntegerFormatter.h"

using namespace vt;

namespace {

// Appends n zeros to lead, so the power of ten is n only for a one-digit lead: Pow10(8, "12") is
// 1200000000. The parse result is dereferenced unchecked, so lead must be digits.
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
    // Digits are cut, not rounded: 999999 stays 999.9k instead of turning into 1000k, and 1099
    // becomes 1.0k, which loses its zero decimal. Pow10(13, "35") has 15 digits, so three stand
    // before the point and the suffix index is (15 - 1) / 3 = 4, giving 350Q.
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

// One digit stands before the point and three after it, cut as in the short form. The exponent is
// the digit count less one: 98765 and 999 zeros make 1004 digits, hence e1003. Amounts below 1000
// stay plain.
TEST_F(BigIntegerFormatterTest, ScientificFormKeepsThreeDigitsAndTrailingZeros) {
    EXPECT_EQ(BigIntegerFormatter::FormatScientific(Num("999")), "999");
    EXPECT_EQ(BigIntegerFormatter::FormatScientific(Num("1000")), "1.000e3");
    EXPECT_EQ(BigIntegerFormatter::FormatScientific(Num("1234567")), "1.234e6");
    EXPECT_EQ(BigIntegerFormatter::FormatScientific(Pow10(120)), "1.000e120");
    EXPECT_EQ(BigIntegerFormatter::FormatScientific(Pow10(999, "98765")), "9.876e1003");
    EXPECT_EQ(BigIntegerFormatter::FormatScientific(Num(("-" + std::string(700, '9')).c_str())),
              "-9.999e699");
}

TEST_F(BigIntegerFormatterTest, SuffixesAreGeneratedInWholeBatchesAndKeepTheirIndex) {
    auto& suffixes = BigIntegerFormatter::suffixes;
    EXPECT_TRUE(suffixes.empty());
    EXPECT_EQ(BigIntegerFormatter::FormatWithSuffix(Num("5000")), "5k");
    // The index is the number of whole thousands groups, so the empty string at 0 stands for
    // amounts below 1000. These five are not a generated batch, and the counter stays at 0.
    EXPECT_EQ(suffixes, (std::vector<std::string>{"", "k", "M", "B", "Q"}));
    EXPECT_EQ(BigIntegerFormatter::suffixesCounterForGeneration, 0);

    // Asking for 10^120 first fills every index below it, in order.
    EXPECT_EQ(BigIntegerFormatter::FormatWithSuffix(Pow10(120)), "1kk");
    // 5 fixed entries, 25 single letters and 26 double letters make 56. 10^120 needs index 120 / 3
    // = 40, and the batch holding it is completed up to zz.
    ASSERT_EQ(suffixes.size(), 56u);
    EXPECT_EQ(BigIntegerFormatter::suffixesCounterForGeneration, 2);
    EXPECT_EQ(suffixes[5], "a");
    EXPECT_EQ(suffixes[14], "j");
    // A lone k already means thousands, so the single-letter batch leaves it out and every later
    // index moves down by one. Double and longer k suffixes are kept.
    EXPECT_EQ(suffixes[15], "l");  // no lone k
    EXPECT_EQ(suffixes[29], "z");
    EXPECT_EQ(suffixes[30], "aa");
    EXPECT_EQ(suffixes[55], "zz");
    for (int i = 5; i <= 55; ++i) EXPECT_NE(suffixes[static_cast<size_t>(i)], "k") << i;

    EXPECT_EQ(BigIntegerFormatter::FormatWithSuffix(Pow10(45)), "1l");
    EXPECT_EQ(suffixes.size(), 56u);
    // Index 243 / 3 = 81 is the last of the three-letter batch, so 56 + 26 = 82 entries cover it
    // and the next thousand opens the four-letter batch.
    EXPECT_EQ(BigIntegerFormatter::FormatWithSuffix(Pow10(243)), "1zzz");
    EXPECT_EQ(suffixes.size(), 82u);
    EXPECT_EQ(BigIntegerFormatter::FormatWithSuffix(Pow10(246)), "1aaaa");
}

// The suffix list built the plain way: every batch up to the index, in order.
std::string ReferenceSuffix(size_t index) {
    std::vector<std::string> list{"", "k", "M", "B", "Q"};
    // Batch n adds n + 1 copies of each letter. Whole batches are added until the index exists,
    // which keeps the positions equal to those of the formatter's list.
    for (size_t batch = 0; list.size() <= index; ++batch)
        for (char letter = 'a'; letter <= 'z'; ++letter)
            if (batch != 0 || letter != 'k') list.emplace_back(batch + 1, letter);
    return list[index];
}

// Expects bare digits without a sign or leading zeros; callers add the minus themselves.
std::string ReferenceShortForm(const std::string& digits) {
    if (digits.size() < 4) return digits;
    // One to three digits go before the point. For 12345 that is (5 - 1) % 3 + 1 = 2, giving 12.3,
    // and (5 - 1) / 3 = 1 picks k. The point also stops the zero trimming, so 100.0 ends as 100
    // and not as 1.
    const size_t lead = (digits.size() - 1) % 3 + 1;
    std::string t = digits.substr(0, lead) + "." + digits[lead];
    while (t.back() == '0') t.pop_back();
    while (t.back() == '.') t.pop_back();
    return t + ReferenceSuffix((digits.size() - 1) / 3);
}

TEST_F(BigIntegerFormatterTest, EveryLengthMatchesThePlainSuffixList) {
    // Lengths around each batch edge (Q/a, z/aa, zz/aaa, the end of the cached list) and a
    // stretch beyond it, each with a few lead patterns; once with a warm cache, once cold.
    std::vector<size_t> lengths;
    for (size_t length = 1; length <= 1200; ++length) lengths.push_back(length);
    // For each group the three lengths share one suffix index and put one, two and three digits
    // before the point. Index 263 is the last one in the cached list: 5 + 25 + 9 x 26 = 264
    // entries.
    for (size_t group : {263u, 264u, 265u, 1000u, 4321u})
        for (size_t extra = 0; extra < 3; ++extra) lengths.push_back(group * 3 + 1 + extra);
    for (const bool coldFirst : {false, true}) {
        // Both passes start from an empty list. The first then fills it with a 790-digit amount;
        // the second lets it grow while the lengths climb.
        Statics::ResetAll();
        if (!coldFirst) BigIntegerFormatter::FormatWithSuffix(Pow10(3 * 263));  // the whole list
        for (const size_t length : lengths) {
            // All nines sit just below a power of ten, where a digit count is easily one off.
            for (const char* lead : {"1", "10", "1999", "90909", "123456", "9*"}) {
                // A star repeats the first digit over the whole length; other patterns are written
                // over a run of zeros and cut off where the number is shorter than the pattern.
                std::string digits(length, lead[1] == '*' ? lead[0] : '0');
                for (size_t i = 0; i < length && lead[i] && lead[i] != '*'; ++i)
                    digits[i] = lead[i];
                if (digits[0] == '0') continue;
                EXPECT_EQ(BigIntegerFormatter::FormatWithSuffix(Num(digits.c_str())),
                          ReferenceShortForm(digits))
                    << "length " << length << " lead " << lead;
                EXPECT_EQ(BigIntegerFormatter::FormatWithSuffix(Num(("-" + digits).c_str())),
                          "-" + ReferenceShortForm(digits));
            }
        }
    }
    // The cached list ends at ten letters and never grows past it.
    EXPECT_EQ(BigIntegerFormatter::suffixes.size(), 264u);
    // The lengths beyond the list were still formatted correctly above, so their suffixes must
    // come from the index without being stored.
    EXPECT_EQ(BigIntegerFormatter::suffixes.back(), std::string(10, 'z'));
}

}  // namespace
