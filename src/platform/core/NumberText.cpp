/*
 * Converts doubles to and from text, with from_chars and to_chars, or strtod and snprintf under
 * Emscripten.
 */
#include "platform/core/NumberText.h"

#include <cctype>
#include <charconv>
#include <cstdio>
#include <cstdlib>

namespace vt {

bool ParseDouble(std::string_view text, double& out) {
#ifdef __EMSCRIPTEN__
    // strtod would skip leading blanks and take a '+', which from_chars refuses.
    if (text.empty() || std::isspace((unsigned char)text[0]) || text[0] == '+') return false;
    // strtod needs a terminating NUL, which a string_view need not have.
    const std::string copy(text);
    char* stop = nullptr;
    out = std::strtod(copy.c_str(), &stop);
    return stop == copy.c_str() + copy.size();
#else
    const auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), out);
    return ec == std::errc() && end == text.data() + text.size();
#endif
}

std::string ShortestText(double x) {
    char digits[32];
#ifdef __EMSCRIPTEN__
    // Tries growing precision until the value survives the round trip: 0.1 stops at one digit.
    for (int precision = 1; precision <= 17; ++precision) {
        std::snprintf(digits, sizeof digits, "%.*g", precision, x);
        if (std::strtod(digits, nullptr) == x) break;
    }
    return digits;
#else
    return std::string(digits, std::to_chars(digits, digits + sizeof digits, x).ptr);
#endif
}

}  // namespace vt
