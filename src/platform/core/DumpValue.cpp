/*
 * Builds and reads the dump's tree of values. The accessors that may write turn a null into the
 * container they need, while the const ones fall back to a shared null and add nothing. Equality
 * sends two numbers through one comparison across kinds and leaves the rest to the variant, whose
 * lists and objects come back to this same operator for their elements.
 */
#include "platform/core/DumpValue.h"

namespace vt {

DumpValue ToDumpValue(const BigInteger& b) { return b.ToString(); }

DumpValue& DumpValue::operator[](std::string_view key) {
    if (isNull()) v_ = Object{};
    // Only null is converted: on a number, text or list this throws std::bad_variant_access.
    Object& o = std::get<Object>(v_);
    auto it = o.find(key);
    if (it == o.end()) it = o.emplace(std::string(key), DumpValue()).first;
    return it->second;
}

const DumpValue& DumpValue::operator[](std::string_view key) const {
    // Static, because the caller gets a reference that must outlive the call.
    static const DumpValue null;
    if (auto* o = std::get_if<Object>(&v_)) {
        auto it = o->find(key);
        if (it != o->end()) return it->second;
    }
    return null;
}

bool DumpValue::contains(std::string_view key) const {
    auto* o = std::get_if<Object>(&v_);
    return o && o->find(key) != o->end();
}

const DumpValue& DumpValue::operator[](size_t index) const {
    static const DumpValue null;
    auto* a = std::get_if<Array>(&v_);
    return a && index < a->size() ? (*a)[index] : null;
}

size_t DumpValue::size() const {
    if (auto* a = std::get_if<Array>(&v_)) return a->size();
    if (auto* o = std::get_if<Object>(&v_)) return o->size();
    return 0;
}

void DumpValue::push_back(DumpValue v) {
    if (isNull()) v_ = Array{};
    std::get<Array>(v_).push_back(std::move(v));
}

namespace {

bool IsNumber(const DumpValue& v) {
    return std::holds_alternative<int64_t>(v.variant()) ||
           std::holds_alternative<uint64_t>(v.variant()) ||
           std::holds_alternative<double>(v.variant());
}

// Compares two numbers of any kind exactly: -1, 0 or 1.
int CompareNumbers(const DumpValue& a, const DumpValue& b) {
    auto asDouble = [](const DumpValue& v) {
        return std::visit(
            [](const auto& x) -> double {
                if constexpr (std::is_arithmetic_v<std::decay_t<decltype(x)>>) return double(x);
                return 0;
            },
            v.variant());
    };
    if (std::holds_alternative<double>(a.variant()) ||
        std::holds_alternative<double>(b.variant())) {
        const double x = asDouble(a), y = asDouble(b);
        return x < y ? -1 : x > y ? 1 : 0;
    }
    auto* ai = std::get_if<int64_t>(&a.variant());
    auto* bi = std::get_if<int64_t>(&b.variant());
    auto* au = std::get_if<uint64_t>(&a.variant());
    auto* bu = std::get_if<uint64_t>(&b.variant());
    if (ai && bi) return *ai < *bi ? -1 : *ai > *bi ? 1 : 0;
    if (au && bu) return *au < *bu ? -1 : *au > *bu ? 1 : 0;
    // The sign is tested before the cast: -1 would become 18446744073709551615 and compare as the
    // larger.
    if (ai && bu) return *ai < 0 || uint64_t(*ai) < *bu ? -1 : uint64_t(*ai) > *bu ? 1 : 0;
    // Only unsigned against signed is left, so the swapped call ends in the line above: 5 against
    // -1 gives -(-1) = 1.
    return -CompareNumbers(b, a);
}

}  // namespace

bool operator==(const DumpValue& a, const DumpValue& b) {
    // The variant alone would call a signed 1 and an unsigned 1 different, as they are different
    // alternatives.
    if (IsNumber(a) && IsNumber(b)) return CompareNumbers(a, b) == 0;
    return a.v_ == b.v_;
}

}  // namespace vt
