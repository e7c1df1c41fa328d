#pragma once
// Doubles to and from text the same way on every target (the web toolchain's library has
// no floating-point to_chars or from_chars).
#include <string>
#include <string_view>

namespace vt {

// True when the whole text is one number in from_chars' form (no blanks, no leading '+').
bool ParseDouble(std::string_view text, double& out);
// The shortest text that reads back as the same double.
std::string ShortestText(double x);

}  // namespace vt
