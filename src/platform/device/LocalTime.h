#pragma once
#include <chrono>
#include <string>

namespace vt {

// Local time "YYYY-MM-DDTHH:MM:SS" (seconds truncated).
std::string FormatLocalTime(std::chrono::system_clock::time_point t);

}  // namespace vt
