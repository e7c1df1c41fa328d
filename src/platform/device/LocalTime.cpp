#include "platform/device/LocalTime.h"

#include <ctime>

namespace vt {

std::string FormatLocalTime(std::chrono::system_clock::time_point t) {
    // floor, not to_time_t's rounding toward zero: a moment before 1970 stays in its second.
    const auto seconds = std::chrono::floor<std::chrono::seconds>(t);
    const std::time_t tt = static_cast<std::time_t>(seconds.time_since_epoch().count());
    std::tm tm{};
    localtime_r(&tt, &tm);
    char buf[40];
    std::strftime(buf, sizeof buf, "%Y-%m-%dT%H:%M:%S", &tm);
    return buf;
}

std::chrono::system_clock::time_point AddLocalHours(std::chrono::system_clock::time_point from,
                                                    int hours) {
    const auto seconds = std::chrono::floor<std::chrono::seconds>(from);
    const std::time_t tt = static_cast<std::time_t>(seconds.time_since_epoch().count());
    std::tm tm{};
    if (!localtime_r(&tt, &tm)) return from + std::chrono::hours(hours);
    tm.tm_hour += hours;
    tm.tm_isdst = -1;  // whichever applies on the day it lands on
    const std::time_t later = std::mktime(&tm);
    if (later == std::time_t(-1)) return from + std::chrono::hours(hours);
    return std::chrono::system_clock::from_time_t(later) + (from - seconds);
}

}  // namespace vt
