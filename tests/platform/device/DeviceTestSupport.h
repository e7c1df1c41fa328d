/*
 * Gives the device tests a throwaway folder, a quiet log they can read back, and small helpers for
 * whole files. TempFolder and LogCapture do their work in constructor and destructor, so a test
 * only declares them, and the folder outlives whatever is declared after it. Log is reached
 * through static calls and shared by the whole process, so a LogCapture also discards what was
 * written before it was made.
 */
#pragma once
#include <stdlib.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "platform/core/Log.h"

namespace vt::test {

// A fresh folder under the temp directory, removed with everything in it afterwards.
class TempFolder {
public:
    TempFolder() {
        std::string pattern =
            (std::filesystem::temp_directory_path() / "vantoola-device-XXXXXX").string();
        // mkdtemp writes the chosen name over the six X characters, so it needs a buffer that it
        // may change.
        path_ = mkdtemp(pattern.data());
    }
    ~TempFolder() {
        std::error_code ec;
        // Owner rights come back first, because entries cannot be removed from a folder without
        // write permission; ec collects failures so that the destructor does not throw.
        std::filesystem::permissions(path_, std::filesystem::perms::owner_all,
                                     std::filesystem::perm_options::add, ec);
        std::filesystem::remove_all(path_, ec);
    }
    const std::filesystem::path& path() const { return path_; }
    std::filesystem::path operator/(const std::string& name) const { return path_ / name; }

private:
    std::filesystem::path path_;
};

// Keeps the log quiet and starts it empty; Lines(level) answers what was written since.
class LogCapture {
public:
    LogCapture() {
        Log::SetEcho(false);
        Log::Clear();
    }
    ~LogCapture() { Log::SetEcho(true); }
    std::vector<std::string> Lines(LogLevel level) const {
        std::vector<std::string> out;
        for (const LogEntry& e : Log::Entries()) {
            if (e.level == level) out.push_back(e.text);
        }
        return out;
    }
};

inline std::string ReadBytes(const std::filesystem::path& p) {
    std::ifstream in(p, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

inline void WriteBytes(const std::filesystem::path& p, const std::string& bytes) {
    std::ofstream(p, std::ios::binary | std::ios::trunc) << bytes;
}

// Files in the folder whose name starts with prefix.
inline std::vector<std::filesystem::path> FilesStartingWith(const std::filesystem::path& folder,
                                                            const std::string& prefix) {
    std::vector<std::filesystem::path> out;
    for (const auto& e : std::filesystem::directory_iterator(folder)) {
        if (e.path().filename().string().rfind(prefix, 0) == 0) out.push_back(e.path());
    }
    return out;
}

}  // namespace vt::test
