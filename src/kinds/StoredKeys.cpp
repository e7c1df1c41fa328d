/*
 * Turns what the preference store holds into checked numbers, and writes numbers back. Each Load
 * finds the raw value, WholeNumber brings its stored form to one BigInteger, and then the loader
 * applies the limits of its own key type. A value that fails stays in the store and comes back as
 * Unusable, with a warning if the caller wants one. The key's firstRun is not applied here:
 * without ok() the returned value is just zero.
 */
#include "kinds/StoredKeys.h"

#include <charconv>
#include <cmath>
#include <limits>
#include <optional>
#include <string>

#include "platform/core/Log.h"
#include "platform/core/NumberText.h"
#include "platform/device/PreferenceStore.h"

namespace vt {
namespace {

using Value = PreferenceStore::Value;

// Surrounding blanks and one leading '+' hide nothing: " 12", "12 " and "+3" are plainly numbers.
std::string_view Trimmed(std::string_view text) {
    constexpr std::string_view kBlanks = " \t\n\r\f\v";
    const size_t first = text.find_first_not_of(kBlanks);
    if (first == std::string_view::npos) return {};
    // Past the check above a non-blank exists, so the backward search must succeed: " 12" gives
    // first 1, last 2 and length 2.
    text = text.substr(first, text.find_last_not_of(kBlanks) - first + 1);
    // A '+' before '-' stays, so "+-3" cannot turn into "-3"; a lone "+" is kept too.
    if (text.size() > 1 && text[0] == '+' && text[1] != '-') text.remove_prefix(1);
    return text;
}

// A REAL that is a whole number, as its exact integer; none for 1.5, infinities and NaN.
std::optional<BigInteger> WholeReal(const std::string& digits) {
    double d = 0;
    // Infinity equals its own trunc, so it needs the separate finite test. 3.0 passes; 1.5
    // truncates to 1 and fails.
    if (!ParseDouble(digits, d) || !std::isfinite(d) || std::trunc(d) != d) return std::nullopt;
    return BigInteger::FromDouble(d);
}

// The stored value as a whole number, however it was stored; none when it is not one.
std::optional<BigInteger> WholeNumber(const Value& v) {
    switch (v.other) {
        case Value::Other::None:
            // None covers two forms, a 32-bit int in i or text in s; text is the one form that
            // gets trimmed.
            if (v.isInt) return BigInteger(v.i);
            return BigInteger::Parse(Trimmed(v.s));
        case Value::Other::Integer:
            return BigInteger::Parse(v.s);
        case Value::Other::Real:
            return WholeReal(v.s);
        case Value::Other::Blob:
        case Value::Other::Null:
            return std::nullopt;
    }
    return std::nullopt;
}

// How the warning quotes what is stored: the value in quotes, and its kind when that is not
// the key's own (a long text is cut; the store keeps all of it).
std::string Quote(const Value& v) {
    constexpr size_t kShown = 60;
    std::string shown = v.isInt ? std::to_string(v.i) : v.s;
    if (v.other == Value::Other::Blob) {
        std::string hex = "x'";
        // Unsigned, so a byte of 0x80 or more cannot give a negative index.
        for (unsigned char c : v.s) {
            hex += "0123456789abcdef"[c >> 4];
            hex += "0123456789abcdef"[c & 15];
            // Two digits a byte pass the limit after 30 bytes, so a large blob is not converted in
            // full.
            if (hex.size() > kShown) break;
        }
        shown = hex + "'";
    }
    // The count is the stored length, not that of the hex: a 100-byte blob reports 100.
    if (shown.size() > kShown)
        shown = shown.substr(0, kShown) + "... (" + std::to_string(v.s.size()) + " characters)";
    std::string out = "\"" + shown + "\"";
    switch (v.other) {
        case Value::Other::None:
            break;
        case Value::Other::Integer:
            out += " (an integer beyond 32 bits)";
            break;
        case Value::Other::Real:
            out += " (a real number)";
            break;
        case Value::Other::Blob:
            out += " (a blob)";
            break;
        case Value::Other::Null:
            // Replaces the quotes as well, so a stored NULL differs from the text "NULL".
            out = "NULL";
            break;
    }
    return out;
}

void Warn(std::string_view key, const Value& v, std::string_view why) {
    Log::Warning("Preference \"" + std::string(key) + "\" holds " + Quote(v) + ", " +
                 std::string(why) + "; left stored as it is");
}

void WarnUsed(std::string_view key, const Value& v, std::string_view why) {
    Log::Warning("Preference \"" + std::string(key) + "\" holds " + Quote(v) + ", " +
                 std::string(why) + "; using it");
}

// An int key: the number within 32 bits, or why not.
Loaded<int32_t> LoadInt(PreferenceStore& prefs, std::string_view key, bool warn, bool flag) {
    const std::optional<Value> v = prefs.Find(key);
    if (!v) return {};
    const std::optional<BigInteger> n = WholeNumber(*v);
    if (!n) {
        if (warn) Warn(key, *v, "not a whole number");
        return {.found = Found::Unusable};
    }
    // Compared before narrowing: 2147483648 is refused here, and from_chars below cannot overflow.
    if (*n < BigInteger(std::numeric_limits<int32_t>::min()) ||
        *n > BigInteger(std::numeric_limits<int32_t>::max())) {
        if (warn) Warn(key, *v, "beyond a 32-bit number");
        return {.found = Found::Unusable};
    }
    int32_t i = 0;
    const std::string digits = n->ToString();  // within 32 bits: a few characters
    std::from_chars(digits.data(), digits.data() + digits.size(), i);
    if (flag && i != 0 && i != 1) {
        if (warn) Warn(key, *v, "not 0 or 1");
        return {.found = Found::Unusable};
    }
    // A negative count is still returned as a Value, so callers can receive one.
    if (!flag && i < 0 && warn) WarnUsed(key, *v, "a negative count");
    return {.found = Found::Value, .value = i};
}

}  // namespace

Loaded<int32_t> Load(PreferenceStore& prefs, const FlagKey& key, bool warn) {
    return LoadInt(prefs, key.name, warn, true);
}

Loaded<int32_t> Load(PreferenceStore& prefs, const CountKey& key, bool warn) {
    return LoadInt(prefs, key.name, warn, false);
}

// An amount has no range check: any whole number is accepted, a negative one with a warning.
Loaded<BigInteger> Load(PreferenceStore& prefs, const AmountKey& key, bool warn) {
    const std::optional<Value> v = prefs.Find(key.name);
    if (!v) return {};
    std::optional<BigInteger> n = WholeNumber(*v);
    if (!n) {
        if (warn) Warn(key.name, *v, "not a whole number");
        return {.found = Found::Unusable};
    }
    if (n->Sign() < 0 && warn) WarnUsed(key.name, *v, "a negative amount");
    return {.found = Found::Value, .value = std::move(*n)};
}

// The value is not checked here, but Load accepts only 0 or 1 for a flag, so pass one of those.
void Store(PreferenceStore& prefs, const FlagKey& key, int32_t value) {
    prefs.SetInt(key.name, value);
}
void Store(PreferenceStore& prefs, const CountKey& key, int32_t value) {
    prefs.SetInt(key.name, value);
}
// Decimal text, because amounts outgrow 32 bits: the kind list reaches 20000000000000000.
void Store(PreferenceStore& prefs, const AmountKey& key, const BigInteger& value) {
    prefs.SetString(key.name, value.ToString());
}

int32_t CountUp(const CountKey& key, int32_t count) {
    // Tested before adding, since signed overflow is undefined: 2147483646 still goes up by one,
    // 2147483647 does not.
    if (count < std::numeric_limits<int32_t>::max()) return count + 1;
    Log::Warning("Preference \"" + std::string(key.name) + "\" is at its largest, " +
                 std::to_string(count) + "; it stays there");
    return count;
}

}  // namespace vt
