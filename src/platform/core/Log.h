#pragma once
// Debug and warning lines to standard error; tests capture them.
#include <string>
#include <string_view>
#include <vector>

namespace vt {

enum class LogLevel { Debug, Warning, Error };

struct LogEntry {
    LogLevel level;
    std::string text;
};

class Log {
public:
    static void Debug(std::string_view text);
    static void Warning(std::string_view text);
    static void Error(std::string_view text);
    static void Write(LogLevel level, std::string_view text);

    // Everything written since the last Clear (kept in every mode; the state dump reads it).
    static const std::vector<LogEntry>& Entries();
    static void Clear();
    // When false, nothing is printed to standard error (tests keep their output quiet).
    static void SetEcho(bool echo);
    static const char* LevelName(LogLevel level);
};

}  // namespace vt
