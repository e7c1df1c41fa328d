#include "platform/core/Log.h"

#include <cstdio>

namespace vt {
namespace {
std::vector<LogEntry>& Store() {
    static std::vector<LogEntry> entries;
    return entries;
}
bool& Echo() {
    static bool echo = true;
    return echo;
}
}  // namespace

const char* Log::LevelName(LogLevel level) {
    switch (level) {
        case LogLevel::Debug: return "debug";
        case LogLevel::Warning: return "warning";
        case LogLevel::Error: return "error";
    }
    return "?";
}

void Log::Write(LogLevel level, std::string_view text) {
    // Keep a bounded tail so that a long soak cannot grow it without limit.
    auto& s = Store();
    if (s.size() >= 10000) s.erase(s.begin(), s.begin() + 5000);
    s.push_back({level, std::string(text)});
    if (Echo()) std::fprintf(stderr, "vantoola: %s: %.*s\n", LevelName(level), int(text.size()), text.data());
}

void Log::Debug(std::string_view text) { Write(LogLevel::Debug, text); }
void Log::Warning(std::string_view text) { Write(LogLevel::Warning, text); }
void Log::Error(std::string_view text) { Write(LogLevel::Error, text); }
const std::vector<LogEntry>& Log::Entries() { return Store(); }
void Log::Clear() { Store().clear(); }
void Log::SetEcho(bool echo) { Echo() = echo; }

}  // namespace vt
