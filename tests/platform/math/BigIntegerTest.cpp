/*
 * Checks how BigInteger reads and prints decimal text, converts from double and takes a natural
 * logarithm, mostly against tables of worked values. Big builds large operands through Parse, and
 * R chains Log, a power and FromDouble into a truncated square root. The roots are compared
 * exactly, so they pin the rounding of that whole chain and not just the mathematical answer: a
 * slightly different Log can move a result by one or more.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "platform/math/BigInteger.h"

namespace vt {
namespace {

// r(x) exactly as the upgrade formula computes it, in floating point.
BigInteger R(const BigInteger& x) {
    // Half the logarithm raised back up is the square root. For 4 the power lands just under 2,
    // and truncation makes it 1.
    return BigInteger::FromDouble(std::pow(2.718281828459045, 0.5 * x.Log()));
}

// A fatal assertion cannot be used in a function that returns a value, so a bad literal is
// recorded as a failure and the test goes on with a default value.
BigInteger Big(const char* text) {
    auto v = BigInteger::Parse(text);
    EXPECT_TRUE(v) << text;
    return v.value_or(BigInteger());
}

TEST(BigInteger, ParseAcceptsOnlyAnOptionalMinusAndDigits) {
    struct Case {
        // A std::string, because one row has a null byte in the middle and is built with its
        // length of 3; a plain C string would end after the 1. That literal is split in two so
        // that the 2 is not read as part of the octal escape.
        std::string text;
        std::optional<std::string> printed;  // nullopt: must fail
    };
    const Case cases[] = {
        {"0", "0"},
        {"-0", "0"},
        {"7", "7"},
        {"-12", "-12"},
        {"007", "7"},
        {"123456789012345678901234567890", "123456789012345678901234567890"},
        {"", std::nullopt},
        {"-", std::nullopt},
        {"+5", std::nullopt},
        {" 5", std::nullopt},
        {"5 ", std::nullopt},
        {"5\n", std::nullopt},
        {"1e3", std::nullopt},
        {"0x10", std::nullopt},
        {"12a", std::nullopt},
        {"--1", std::nullopt},
        {"1-", std::nullopt},
        {"1,000", std::nullopt},
        {"1.5", std::nullopt},
        {std::string("1\0"
                     "2",
                     3),
         std::nullopt},
        {"\xD9\xA1", std::nullopt},  // ARABIC-INDIC DIGIT ONE
    };
    for (const Case& c : cases) {
        const auto v = BigInteger::Parse(c.text);
        if (c.printed) {
            // Stops the test here on failure, since the next line reads through the optional.
            ASSERT_TRUE(v) << '"' << c.text << '"';
            EXPECT_EQ(v->ToString(), *c.printed);
        } else {
            EXPECT_FALSE(v) << '"' << c.text << "\" must not parse (and never as 0)";
        }
    }
}

TEST(BigInteger, PrintsPlainDecimalAndRoundTripsHugeValues) {
    std::string digits = "-8";
    // The step of 3 runs through all ten digits before repeating, giving 200 digits after the
    // minus sign.
    for (int i = 0; i < 199; ++i) digits += char('0' + (i * 3 + 1) % 10);
    const BigInteger v = Big(digits.c_str());
    EXPECT_EQ(v.ToString(), digits);
    EXPECT_EQ(v.Sign(), -1);
    EXPECT_EQ((v - v).ToString(), "0");
    BigInteger coins = Big("99999999999999999999");
    // The value is already beyond 64 bits, and the carry has to run through all twenty nines.
    ++coins;
    EXPECT_EQ(coins.ToString(), "100000000000000000000");
    // The magnitude, 2^63, does not fit in int64_t, so negating the argument in that type would
    // overflow.
    EXPECT_EQ(BigInteger(int64_t{std::numeric_limits<int64_t>::min()}).ToString(),
              "-9223372036854775808");
    EXPECT_EQ(BigInteger(int32_t{-5}).ToString(), "-5");
    // Doubles of this size are 4 apart, so both values would round to the same one; the comparison
    // has to use the whole integers.
    EXPECT_LT(Big("20000000000000000"), Big("20000000000000001"));
    EXPECT_GT(Big("-1"), Big("-2"));
}

TEST(BigInteger, FromDoubleTruncatesTowardZero) {
    EXPECT_EQ(BigInteger::FromDouble(2.999).ToString(), "2");
    EXPECT_EQ(BigInteger::FromDouble(-2.999).ToString(), "-2");
    EXPECT_EQ(BigInteger::FromDouble(0.5).ToString(), "0");
    EXPECT_EQ(BigInteger::FromDouble(1e20).ToString(), "100000000000000000000");
    // NaN and infinity have no integer part and come out as 0.
    EXPECT_EQ(BigInteger::FromDouble(std::nan("")).ToString(), "0");
    EXPECT_EQ(BigInteger::FromDouble(std::numeric_limits<double>::infinity()).ToString(), "0");
}

TEST(BigInteger, SquareRootTermComesOutAsTheGameComputesIt) {
    // Many perfect squares come out one below their root; that is the game's arithmetic.
    const std::pair<int, int> table[] = {{4, 1},    {16, 3}, {25, 4}, {36, 5},   {49, 6},   {64, 7},
                                         {144, 11}, {9, 3},  {81, 9}, {100, 10}, {121, 11}, {1, 1},
                                         {2, 1},    {3, 1},  {7, 2},  {10, 3}};
    for (const auto& [x, r] : table) EXPECT_EQ(R(BigInteger(x)), BigInteger(r)) << "r(" << x << ")";
}

TEST(BigInteger, LogAboveThirtyOneBitsMatchesTheDoubleOfTheWholeValue) {
    // r(x) worked out by hand from the shifted top word: ln(x << (64 - bits)) + (bits - 64)
    // ln 2 (or x >> (bits - 64) above 64 bits), then e^(ln / 2) truncated, in doubles.
    const std::pair<const char*, const char*> table[] = {
        {"2147483647", "46340"},
        {"2147483648", "46340"},
        {"2147483649", "46340"},
        {"2147395600", "46339"},  // 46340²
        {"2147488281", "46341"},  // 46341²
        {"4294967295", "65535"},
        {"4294967296", "65535"},
        {"9007199254740993", "94906265"},
        {"81000000000000", "9000000"},  // the double of the whole value would give 8999999
        {"18446744073709551615", "4294967295"},
        {"18446744073709551616", "4294967295"},
        {"18446744073709551617", "4294967295"},
        {"18446744065119617025", "4294967294"},  // (2^32 - 1)²
        {"18446744082299486209", "4294967296"},  // (2^32 + 1)²
        {"36893488147419103232", "6074000999"},
        {"340282366920938463463374607431768211456", "18446744073709479936"},
    };
    for (const auto& [text, root] : table) {
        const BigInteger x = Big(text);
        const double whole = std::stod(text);
        // This bounds the logarithm to a few rounding steps, while the root below must match to
        // the digit. Raising to a power magnifies tiny errors: for 2^128 the root comes out 71680
        // below 2^64.
        EXPECT_NEAR(x.Log(), std::log(whole),
                    4 * std::numeric_limits<double>::epsilon() * std::log(whole))
            << text;
        EXPECT_EQ(R(x).ToString(), root) << text;
    }
}

TEST(BigInteger, LogOfHugeAndNonPositiveValues) {
    std::string googol = "1";
    for (int i = 0; i < 200; ++i) googol += '0';
    EXPECT_NEAR(Big(googol.c_str()).Log(), 200 * std::log(10.0), 1e-12);
    EXPECT_EQ(BigInteger(1).Log(), 0.0);
    EXPECT_TRUE(std::isinf(BigInteger(0).Log()));
    // NaN passes through the power, and FromDouble turns it into 0, so R of a negative value is 0.
    EXPECT_TRUE(std::isnan(BigInteger(-4).Log()));
    // 2^64 is the first value that needs a 65th bit.
    EXPECT_EQ(Big("18446744073709551616").BitLength(), 65u);
}

}  // namespace
}  // namespace vt
