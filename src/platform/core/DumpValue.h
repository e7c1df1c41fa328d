#pragma once
// A value of the state dump: null, a flag, a number, a text, a list or a keyed object. Scripts
// and the scene fill it; the app alone turns it into JSON, so no JSON library reaches them.
#include <concepts>
#include <cstdint>
#include <map>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

#include "platform/math/BigInteger.h"

namespace vt {

class DumpValue {
public:
    using Array = std::vector<DumpValue>;
    using Object = std::map<std::string, DumpValue, std::less<>>;

    DumpValue() = default;  // null
    DumpValue(std::nullptr_t) {}
    DumpValue(bool b) : v_(b) {}
    template <std::signed_integral T>
    requires(!std::same_as<T, bool>) DumpValue(T i) : v_(int64_t(i)) {}
    template <std::unsigned_integral T>
    requires(!std::same_as<T, bool>) DumpValue(T u) : v_(uint64_t(u)) {}
    DumpValue(double d) : v_(d) {}
    DumpValue(float f) : v_(double(f)) {}
    DumpValue(const char* s) : v_(std::string(s)) {}
    DumpValue(std::string_view s) : v_(std::string(s)) {}
    DumpValue(std::string s) : v_(std::move(s)) {}
    DumpValue(Array a) : v_(std::move(a)) {}
    DumpValue(Object o) : v_(std::move(o)) {}
    static DumpValue MakeArray() { return Array{}; }
    static DumpValue MakeObject() { return Object{}; }

    // An object's member, added when missing; a null value becomes an object first.
    DumpValue& operator[](std::string_view key);
    // A missing member reads as null.
    const DumpValue& operator[](std::string_view key) const;
    bool contains(std::string_view key) const;
    // A list's element; out of range reads as null.
    const DumpValue& operator[](size_t index) const;
    // Elements of a list or members of an object; 0 otherwise.
    size_t size() const;
    // Appends to a list; a null value becomes a list first.
    void push_back(DumpValue v);

    bool isNull() const { return std::holds_alternative<std::monostate>(v_); }
    const auto& variant() const { return v_; }

    // Numbers compare by value whatever their kind, as JSON numbers do.
    friend bool operator==(const DumpValue& a, const DumpValue& b);

private:
    std::variant<std::monostate, bool, int64_t, uint64_t, double, std::string, Array, Object> v_;
};

// A static field as it appears in the dump; scripts add overloads for their own types.
template <class T>
requires std::constructible_from<DumpValue, const T&> DumpValue ToDumpValue(const T& value) {
    return DumpValue(value);
}
// How a big integer appears in the state dump: decimal text.
DumpValue ToDumpValue(const BigInteger& b);
template <class T>
DumpValue ToDumpValue(const std::vector<T>& list) {
    DumpValue out = DumpValue::MakeArray();
    for (const T& v : list) out.push_back(ToDumpValue(v));
    return out;
}

}  // namespace vt
