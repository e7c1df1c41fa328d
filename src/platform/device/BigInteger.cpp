#include "platform/device/BigInteger.h"

#include <cmath>
#include <numbers>

namespace vt {

BigInteger::BigInteger(int64_t v) {
    if constexpr (sizeof(long) >= sizeof(int64_t)) {
        v_ = static_cast<long>(v);
    } else {
        v_ = std::to_string(v);  // `long` is 32 bits here: go through the text
    }
}

BigInteger BigInteger::FromDouble(double d) {
    // mpz_set_d raises a floating-point trap for NaN and infinities.
    if (!std::isfinite(d)) return BigInteger();
    return BigInteger(mpz_class(d));
}

std::optional<BigInteger> BigInteger::Parse(std::string_view text) {
    size_t i = !text.empty() && text[0] == '-' ? 1 : 0;
    if (i == text.size()) return std::nullopt;
    for (size_t j = i; j < text.size(); ++j) {
        if (text[j] < '0' || text[j] > '9') return std::nullopt;
    }
    // set_str, not the string constructor: that one throws on bad text.
    mpz_class v;
    if (v.set_str(std::string(text), 10) != 0) return std::nullopt;
    return BigInteger(std::move(v));
}

std::string BigInteger::ToString() const { return v_.get_str(10); }

std::string BigInteger::LeadingDigits(size_t count, size_t* digitCount) const {
    mpz_class a = abs(v_);
    // Small amounts: the text is cheaper than the powers of ten below.
    if (mpz_sizeinbase(a.get_mpz_t(), 2) <= 1024) {
        std::string text = a.get_str(10);
        *digitCount = text.size();
        if (text.size() > count) text.resize(count);
        return text;
    }
    // sizeinbase answers the digit count or one more; 10^(n-1) <= a tells which.
    size_t digits = mpz_sizeinbase(a.get_mpz_t(), 10);
    mpz_class power;
    mpz_ui_pow_ui(power.get_mpz_t(), 10, digits - 1);
    if (a < power) {
        --digits;
        mpz_divexact_ui(power.get_mpz_t(), power.get_mpz_t(), 10);
    }
    *digitCount = digits;
    // a / 10^(digits - count): the quotient is small, so the division is linear.
    mpz_class tenPowCountLess1;
    mpz_ui_pow_ui(tenPowCountLess1.get_mpz_t(), 10, count - 1);
    mpz_divexact(power.get_mpz_t(), power.get_mpz_t(), tenPowCountLess1.get_mpz_t());
    mpz_tdiv_q(a.get_mpz_t(), a.get_mpz_t(), power.get_mpz_t());
    return a.get_str(10);
}

size_t BigInteger::BitLength() const {
    return sgn(v_) == 0 ? 0 : mpz_sizeinbase(v_.get_mpz_t(), 2);
}

double BigInteger::Log() const {
    if (sgn(v_) <= 0) return std::log(sgn(v_) == 0 ? 0.0 : -1.0);  // -inf for 0, NaN below
    const size_t bits = BitLength();
    if (bits <= 31) return std::log(static_cast<double>(v_.get_si()));
    // The top 64 bits as an integer; mpz_export, since an unsigned long may be 32 bits.
    mpz_class top = v_;
    if (bits > 64) top >>= static_cast<mp_bitcnt_t>(bits - 64);
    uint64_t word = 0;
    size_t count = 0;
    mpz_export(&word, &count, -1, sizeof word, 0, 0, top.get_mpz_t());
    const double extra = bits > 64 ? static_cast<double>(bits - 64) : 0.0;
    return std::log(static_cast<double>(word)) + extra * std::numbers::ln2;
}

}  // namespace vt
