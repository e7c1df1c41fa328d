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

// Text made safe for one line of a terminal or a log: control characters (newline, NUL,
// ESC, DEL, the C1 range, ...) become visible escapes such as \n, \x00 or \u009b; the rest,
// UTF-8 included, is kept as it is.
std::string EscapeControl(std::string_view text);

class Log {
public:
    static void Debug(std::string_view text);
    static void Warning(std::string_view text);
    static void Error(std::string_view text);
    // Each line is kept and printed with EscapeControl applied: what came from outside cannot
    // split it, cut it short or steer the terminal.
    static void Write(LogLevel level, std::string_view text);

    // Everything written since the last Clear (kept in every mode; the state dump reads it).
    static const std::vector<LogEntry>& Entries();
    static void Clear();
    // When false, nothing is printed to standard error (tests keep their output quiet).
    static void SetEcho(bool echo);
    // Debug lines reach standard error only when asked for (--verbose); they are kept anyway.
    static void SetDebugEcho(bool echo);
    static const char* LevelName(LogLevel level);
};

// While one lives, the lines its thread writes go into `into` instead (a worker thread: the
// log is the game thread's, which writes them out later, in order).
class LogDiversion {
public:
    explicit LogDiversion(std::vector<LogEntry>& into);
    ~LogDiversion();
    LogDiversion(const LogDiversion&) = delete;
    LogDiversion& operator=(const LogDiversion&) = delete;

private:
    std::vector<LogEntry>* previous_;
};

}  // namespace vt
