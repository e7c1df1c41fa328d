/*
 * Keeps log lines in one process-wide list and echoes them to standard error. Write first looks
 * for a diversion on its own thread and, if there is one, only appends there; otherwise it trims
 * the list, stores the escaped line and prints it if the echo switches allow.
 */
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
bool& DebugEcho() {
    static bool echo = false;
    return echo;
}
// One per thread, so a diversion on a worker leaves the other threads' lines alone.
thread_local std::vector<LogEntry>* tDiverted = nullptr;
}  // namespace

LogDiversion::LogDiversion(std::vector<LogEntry>& into) : previous_(tDiverted) {
    tDiverted = &into;
}
// Diversions nest, so they must end in reverse order of their start, on the thread that made them.
LogDiversion::~LogDiversion() { tDiverted = previous_; }

std::string EscapeControl(std::string_view text) {
    static const char* hex = "0123456789abcdef";
    std::string out;
    out.reserve(text.size());
    for (size_t i = 0; i < text.size(); ++i) {
        const auto c = static_cast<unsigned char>(text[i]);
        if (c == 0xC2 && i + 1 < text.size() && static_cast<unsigned char>(text[i + 1]) >= 0x80 &&
            static_cast<unsigned char>(text[i + 1]) <= 0x9F) {
            const auto c1 = static_cast<unsigned char>(text[++i]);
            out += "\\u00";
            out += hex[c1 >> 4];
            out += hex[c1 & 15];
            continue;
        }
        // Bytes from 0x80 up pass here, which keeps multi-byte characters whole.
        if (c >= 0x20 && c != 0x7F) {
            out += char(c);
            continue;
        }
        switch (c) {
            case '\n':
                out += "\\n";
                break;
            case '\r':
                out += "\\r";
                break;
            case '\t':
                out += "\\t";
                break;
            default:
                out += "\\x";
                out += hex[c >> 4];
                out += hex[c & 15];
        }
    }
    return out;
}

const char* Log::LevelName(LogLevel level) {
    switch (level) {
        case LogLevel::Debug:
            return "debug";
        case LogLevel::Warning:
            return "warning";
        case LogLevel::Error:
            return "error";
    }
    return "?";
}

void Log::Write(LogLevel level, std::string_view text) {
    if (tDiverted) {
        // Stored unescaped; escaping happens when the line is written again with no diversion in
        // place.
        tDiverted->push_back({level, std::string(text)});
        return;
    }
    // Keep a bounded tail so that a long soak cannot grow it without limit.
    auto& s = Store();
    // Dropping the oldest half at once makes the costly shift rare; 5001 lines remain after the
    // push.
    if (s.size() >= 10000) s.erase(s.begin(), s.begin() + 5000);
    s.push_back({level, EscapeControl(text)});
    const std::string& line = s.back().text;
    if (Echo() && (level != LogLevel::Debug || DebugEcho()))
        std::fprintf(stderr, "vantoola: %s: %s\n", LevelName(level), line.c_str());
}

void Log::Debug(std::string_view text) { Write(LogLevel::Debug, text); }
void Log::Warning(std::string_view text) { Write(LogLevel::Warning, text); }
void Log::Error(std::string_view text) { Write(LogLevel::Error, text); }
const std::vector<LogEntry>& Log::Entries() { return Store(); }
void Log::Clear() { Store().clear(); }
void Log::SetEcho(bool echo) { Echo() = echo; }
void Log::SetDebugEcho(bool echo) { DebugEcho() = echo; }

}  // namespace vt
