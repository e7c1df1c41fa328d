#pragma once
// Doubles to and from text the same way on every target (the web toolchain's library has
// no floating-point to_chars or from_chars).
#include <charconv>
#include <string>
#include <string_view>
#include <system_error>

namespace vt {

// True when the whole text is one number in from_chars' form (no blanks, no leading '+').
bool ParseDouble(std::string_view text, double& out);
// True when the whole text is one whole number that fits T (no blanks, no leading '+').
template <class T>
bool ParseWhole(std::string_view text, T& out) {
    const char* end = text.data() + text.size();
    auto [p, ec] = std::from_chars(text.data(), end, out);
    return ec == std::errc() && p == end;
}
// The shortest text that reads back as the same double.
std::string ShortestText(double x);

}  // namespace vt
