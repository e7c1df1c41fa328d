#pragma once
// Signed arbitrary-precision integer on GMP, stored as plain decimal text.
#include <gmpxx.h>

#include <compare>
#include <cstdint>
#include <nlohmann/json.hpp>
#include <optional>
#include <string>
#include <string_view>

namespace vt {

class BigInteger {
public:
    BigInteger() = default;
    BigInteger(int32_t v) : v_(static_cast<long>(v)) {}
    BigInteger(int64_t v);
    explicit BigInteger(mpz_class v) : v_(std::move(v)) {}
    // Truncates toward zero; NaN and infinities give 0.
    static BigInteger FromDouble(double d);

    // An optional minus sign, then one or more ASCII digits; anything else fails.
    static std::optional<BigInteger> Parse(std::string_view text);
    std::string ToString() const;
    // The first `count` decimal digits of the absolute value (all of them when it has fewer)
    // and, in *digitCount, how many digits it has: for huge amounts, without the whole text.
    std::string LeadingDigits(size_t count, size_t* digitCount) const;
    // Natural logarithm as a double; for values of 2^31 and more, from the top 64 bits plus
    // (bit length - 64) x ln 2. Not finite for zero or negative values.
    double Log() const;
    int Sign() const { return sgn(v_); }
    size_t BitLength() const;

    BigInteger operator+(const BigInteger& o) const { return BigInteger(mpz_class(v_ + o.v_)); }
    BigInteger operator-(const BigInteger& o) const { return BigInteger(mpz_class(v_ - o.v_)); }
    BigInteger& operator+=(const BigInteger& o) {
        v_ += o.v_;
        return *this;
    }
    BigInteger& operator-=(const BigInteger& o) {
        v_ -= o.v_;
        return *this;
    }
    BigInteger& operator++() {
        ++v_;
        return *this;
    }
    auto operator<=>(const BigInteger& o) const { return cmp(v_, o.v_) <=> 0; }
    bool operator==(const BigInteger& o) const { return cmp(v_, o.v_) == 0; }
    const mpz_class& raw() const { return v_; }

private:
    mpz_class v_{0};
};

inline nlohmann::json StaticToJson(const BigInteger& b) { return b.ToString(); }

}  // namespace vt
