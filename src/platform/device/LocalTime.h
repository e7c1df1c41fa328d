#pragma once
#include <chrono>
#include <string>

namespace vt {

// Local time "YYYY-MM-DDTHH:MM:SS" (seconds truncated).
std::string FormatLocalTime(std::chrono::system_clock::time_point t);

// The moment the local clock reads `hours` whole hours later than it reads at `from`, counted
// on the local calendar (as the C library's mktime normalises it): across a daylight-saving
// change, "24 hours later" keeps its wall-clock hour instead of moving by one.
std::chrono::system_clock::time_point AddLocalHours(std::chrono::system_clock::time_point from,
                                                    int hours);

}  // namespace vt
