#include "platform/math/BigInteger.h"

#include <gmp.h>

#include <cmath>
#include <numbers>

namespace vt {
namespace {

static_assert(sizeof(BigInteger::Storage) == sizeof(__mpz_struct));
static_assert(alignof(BigInteger::Storage) >= alignof(__mpz_struct));

__mpz_struct* Z(BigInteger::Storage& s) { return reinterpret_cast<__mpz_struct*>(s.bytes); }
const __mpz_struct* Z(const BigInteger::Storage& s) {
    return reinterpret_cast<const __mpz_struct*>(s.bytes);
}

}  // namespace

BigInteger::BigInteger() { mpz_init(Z(v_)); }
BigInteger::BigInteger(int32_t v) { mpz_init_set_si(Z(v_), v); }

BigInteger::BigInteger(int64_t v) {
    if constexpr (sizeof(long) >= sizeof(int64_t)) {
        mpz_init_set_si(Z(v_), static_cast<long>(v));
    } else {
        mpz_init_set_str(Z(v_), std::to_string(v).c_str(), 10);  // `long` is 32 bits here
    }
}

BigInteger::BigInteger(const BigInteger& o) { mpz_init_set(Z(v_), Z(o.v_)); }
BigInteger::BigInteger(BigInteger&& o) noexcept {
    mpz_init(Z(v_));  // allocates nothing
    mpz_swap(Z(v_), Z(o.v_));
}
BigInteger& BigInteger::operator=(const BigInteger& o) {
    mpz_set(Z(v_), Z(o.v_));
    return *this;
}
BigInteger& BigInteger::operator=(BigInteger&& o) noexcept {
    mpz_swap(Z(v_), Z(o.v_));
    return *this;
}
BigInteger::~BigInteger() { mpz_clear(Z(v_)); }

BigInteger BigInteger::FromDouble(double d) {
    // mpz_set_d raises a floating-point trap for NaN and infinities.
    BigInteger out;
    if (std::isfinite(d)) mpz_set_d(Z(out.v_), d);
    return out;
}

std::optional<BigInteger> BigInteger::Parse(std::string_view text) {
    size_t i = !text.empty() && text[0] == '-' ? 1 : 0;
    if (i == text.size()) return std::nullopt;
    for (size_t j = i; j < text.size(); ++j) {
        if (text[j] < '0' || text[j] > '9') return std::nullopt;
    }
    BigInteger out;
    if (mpz_set_str(Z(out.v_), std::string(text).c_str(), 10) != 0) return std::nullopt;
    return out;
}

std::string BigInteger::ToString() const {
    std::string s(mpz_sizeinbase(Z(v_), 10) + 2, '\0');
    mpz_get_str(s.data(), 10, Z(v_));
    s.resize(std::char_traits<char>::length(s.c_str()));
    return s;
}

std::string BigInteger::LeadingDigits(size_t count, size_t* digitCount) const {
    BigInteger a;
    mpz_abs(Z(a.v_), Z(v_));
    // Small amounts: the text is cheaper than the powers of ten below.
    if (mpz_sizeinbase(Z(a.v_), 2) <= 1024) {
        std::string text = a.ToString();
        *digitCount = text.size();
        if (text.size() > count) text.resize(count);
        return text;
    }
    // sizeinbase answers the digit count or one more; 10^(n-1) <= a tells which.
    size_t digits = mpz_sizeinbase(Z(a.v_), 10);
    BigInteger power;
    mpz_ui_pow_ui(Z(power.v_), 10, digits - 1);
    if (mpz_cmp(Z(a.v_), Z(power.v_)) < 0) {
        --digits;
        mpz_divexact_ui(Z(power.v_), Z(power.v_), 10);
    }
    *digitCount = digits;
    // a / 10^(digits - count): the quotient is small, so the division is linear.
    BigInteger tenPowCountLess1;
    mpz_ui_pow_ui(Z(tenPowCountLess1.v_), 10, count - 1);
    mpz_divexact(Z(power.v_), Z(power.v_), Z(tenPowCountLess1.v_));
    mpz_tdiv_q(Z(a.v_), Z(a.v_), Z(power.v_));
    return a.ToString();
}

double BigInteger::ToDouble() const { return mpz_get_d(Z(v_)); }
int BigInteger::Sign() const { return mpz_sgn(Z(v_)); }

size_t BigInteger::BitLength() const { return Sign() == 0 ? 0 : mpz_sizeinbase(Z(v_), 2); }

double BigInteger::Log() const {
    const int sign = Sign();
    if (sign <= 0) return std::log(sign == 0 ? 0.0 : -1.0);  // -inf for 0, NaN below
    const size_t bits = BitLength();
    if (bits <= 31) return std::log(static_cast<double>(mpz_get_si(Z(v_))));
    // The amount shifted so that its top bit is bit 63, as an integer (mpz_export, since an
    // unsigned long may be 32 bits), then (bit length - 64) x ln 2 back: below 2^64 this is
    // not the logarithm of the amount's own double, and the upgrade costs follow this one.
    BigInteger top = *this;
    if (bits > 64)
        mpz_tdiv_q_2exp(Z(top.v_), Z(top.v_), static_cast<mp_bitcnt_t>(bits - 64));
    else
        mpz_mul_2exp(Z(top.v_), Z(top.v_), static_cast<mp_bitcnt_t>(64 - bits));
    uint64_t word = 0;
    size_t count = 0;
    mpz_export(&word, &count, -1, sizeof word, 0, 0, Z(top.v_));
    const double shift = static_cast<double>(bits) - 64;
    return std::log(static_cast<double>(word)) + shift * std::numbers::ln2;
}

BigInteger BigInteger::operator+(const BigInteger& o) const {
    BigInteger out;
    mpz_add(Z(out.v_), Z(v_), Z(o.v_));
    return out;
}
BigInteger BigInteger::operator-(const BigInteger& o) const {
    BigInteger out;
    mpz_sub(Z(out.v_), Z(v_), Z(o.v_));
    return out;
}
BigInteger& BigInteger::operator+=(const BigInteger& o) {
    mpz_add(Z(v_), Z(v_), Z(o.v_));
    return *this;
}
BigInteger& BigInteger::operator-=(const BigInteger& o) {
    mpz_sub(Z(v_), Z(v_), Z(o.v_));
    return *this;
}
BigInteger& BigInteger::operator++() {
    mpz_add_ui(Z(v_), Z(v_), 1);
    return *this;
}
std::strong_ordering BigInteger::operator<=>(const BigInteger& o) const {
    return mpz_cmp(Z(v_), Z(o.v_)) <=> 0;
}
bool BigInteger::operator==(const BigInteger& o) const { return mpz_cmp(Z(v_), Z(o.v_)) == 0; }

}  // namespace vt
