#pragma once
// Runs a program to its end and keeps what it printed: the end-to-end tests drive the game
// binary this way, as a player's shell would.
#include <string>
#include <vector>

namespace vt::e2e {

struct ProcessResult {
    int exitCode = -1;     // valid when !crashed
    bool crashed = false;  // ended by a signal
    int signal = 0;
    std::string out, err;

    // Lines of err without the trailing empty one.
    std::vector<std::string> ErrLines() const;
    // The game's own lines of err ("vantoola: ..."); libraries and drivers may add their own.
    std::vector<std::string> GameLines() const;
    // For failure messages: how it ended and what it said.
    std::string Describe() const;
};

// argv[0] is the program's path; stdout and stderr go through files in scratchDir.
ProcessResult RunProcess(const std::vector<std::string>& argv, const std::string& scratchDir);

// A program left running until the test ends it: a window the test looks at stays open for as
// long as the test needs, however fast the machine runs the game.
class RunningProcess {
public:
    RunningProcess(const std::vector<std::string>& argv, const std::string& scratchDir);
    ~RunningProcess();  // a program still running is killed
    RunningProcess(const RunningProcess&) = delete;
    RunningProcess& operator=(const RunningProcess&) = delete;

    // Waits until the program has written `text` to stderr (true), has ended, or `seconds`
    // have passed.
    bool WaitForErr(const std::string& text, double seconds);
    // Sends the signal (if it still runs) and waits for the end.
    ProcessResult Stop(int signal);
    ProcessResult Wait();

private:
    int pid_ = -1;
    std::string outPath_, errPath_, spawnError_;
};

}  // namespace vt::e2e
