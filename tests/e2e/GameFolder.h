#pragma once
// A fresh data folder, as on a first launch, and the game binary run against it. Every run
// is a new process; the folder is what carries the store, the outbox and the reminders from
// one run to the next. The folder is removed afterwards unless the test failed, so a failure
// can be replayed by hand with the files it names.
#include <memory>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "ChildProcess.h"
#include "Script.h"

namespace vt::e2e {

struct PlayResult {
    ProcessResult process;
    nlohmann::json dump;  // null when the run wrote none
    std::string scriptPath;
};

// The whole file ("" when it cannot be read).
std::string ReadFile(const std::string& path);

class GameFolder {
public:
    GameFolder();
    ~GameFolder();
    GameFolder(const GameFolder&) = delete;
    GameFolder& operator=(const GameFolder&) = delete;

    const std::string& dataDir() const { return dataDir_; }
    // A place for the test's own files (scripts, dumps, pictures), beside the data folder.
    std::string Scratch(const std::string& name) const { return scratchDir_ + "/" + name; }

    // `vantoola ARGS... --data-dir DIR`.
    ProcessResult Vantoola(std::vector<std::string> args) const;
    // The same, left running until the test stops it.
    std::unique_ptr<RunningProcess> Launch(std::vector<std::string> args) const;
    // A headless replay of the script, dumped at its end. Extra arguments go after the usual ones.
    PlayResult Play(const Script& script, const std::vector<std::string>& extra = {}) const;
    // A window run replaying the script (needs a display).
    PlayResult PlayInWindow(const Script& script, const std::vector<std::string>& extra) const;

    // `vantoola prefs`, parsed: key -> {"type", "value"}.
    nlohmann::json Prefs() const;
    void SetPref(const std::string& key, int value) const;
    void SetPref(const std::string& key, const std::string& value) const;

private:
    PlayResult Run(const Script& script, std::vector<std::string> args) const;

    std::string root_, dataDir_, scratchDir_;
    mutable int runs_ = 0;
};

}  // namespace vt::e2e
