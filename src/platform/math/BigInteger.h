#pragma once
// Signed arbitrary-precision integer, stored as plain decimal text. GMP does the arithmetic;
// its integer lives in the opaque words below, so no header of GMP reaches the game.
#include <compare>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace vt {

class BigInteger {
public:
    BigInteger();
    BigInteger(int32_t v);
    BigInteger(int64_t v);
    BigInteger(const BigInteger& o);
    BigInteger(BigInteger&& o) noexcept;
    BigInteger& operator=(const BigInteger& o);
    BigInteger& operator=(BigInteger&& o) noexcept;
    ~BigInteger();
    // Truncates toward zero; NaN and infinities give 0.
    static BigInteger FromDouble(double d);

    // An optional minus sign, then one or more ASCII digits; anything else fails.
    static std::optional<BigInteger> Parse(std::string_view text);
    std::string ToString() const;
    // The first `count` decimal digits of the absolute value (all of them when it has fewer)
    // and, in *digitCount, how many digits it has: for huge amounts, without the whole text.
    std::string LeadingDigits(size_t count, size_t* digitCount) const;
    // The nearest double (truncated, as GMP converts).
    double ToDouble() const;
    // Natural logarithm as a double; for values of 2^31 and more, from the value shifted so
    // that its top bit is bit 63, plus (bit length - 64) x ln 2. Not finite for zero or
    // negative values.
    double Log() const;
    int Sign() const;
    size_t BitLength() const;

    BigInteger operator+(const BigInteger& o) const;
    BigInteger operator-(const BigInteger& o) const;
    BigInteger& operator+=(const BigInteger& o);
    BigInteger& operator-=(const BigInteger& o);
    BigInteger& operator++();
    std::strong_ordering operator<=>(const BigInteger& o) const;
    bool operator==(const BigInteger& o) const;

    // GMP's integer (an mpz_t: two ints and a limb pointer) held in place, without a header.
    struct alignas(void*) Storage {
        unsigned char bytes[2 * sizeof(int) + sizeof(void*)];
    };

private:
    Storage v_;
};

}  // namespace vt
