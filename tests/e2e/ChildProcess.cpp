/*
 * Forks and execs a program with its stdout and stderr sent to two files, then turns its wait
 * status and those files into a ProcessResult. The constructor starts the child, WaitForErr polls
 * the stderr file while it runs, and Wait reaps it and reads both files. Stop is a signal followed
 * by Wait, and the destructor goes through Stop too. pid_ is the shared state: above zero means a
 * child still to be reaped, -1 means none.
 */
#include "ChildProcess.h"

#include <fcntl.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstring>
#include <fstream>
#include <sstream>

namespace vt::e2e {
namespace {

std::string ReadAll(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::stringstream ss;
    ss << in.rdbuf();
    return ss.str();
}

}  // namespace

std::vector<std::string> ProcessResult::ErrLines() const {
    std::vector<std::string> lines;
    std::stringstream ss(err);
    for (std::string line; std::getline(ss, line);) lines.push_back(line);
    return lines;
}

std::vector<std::string> ProcessResult::GameLines() const {
    std::vector<std::string> lines;
    for (std::string& line : ErrLines())
        if (line.rfind("vantoola:", 0) == 0) lines.push_back(std::move(line));
    return lines;
}

std::string ProcessResult::Describe() const {
    std::string how =
        crashed ? "killed by signal " + std::to_string(signal) + " (" + strsignal(signal) + ")"
                : "exit code " + std::to_string(exitCode);
    return how + "\n--- stderr ---\n" + err + "--- stdout (first 2000 bytes) ---\n" +
           out.substr(0, 2000);
}

RunningProcess::RunningProcess(const std::vector<std::string>& argv, const std::string& scratchDir)
    : outPath_(scratchDir + "/child.out"), errPath_(scratchDir + "/child.err") {
    std::vector<char*> args;
    for (const auto& a : argv) args.push_back(const_cast<char*>(a.c_str()));
    // execv finds the end of the arguments by this null pointer.
    args.push_back(nullptr);
    pid_ = fork();
    if (pid_ < 0) {
        spawnError_ = std::string("fork failed: ") + std::strerror(errno) + "\n";
        return;
    }
    if (pid_ == 0) {
        int out = open(outPath_.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
        int err = open(errPath_.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
        // _exit skips the exit handlers and stdio buffers the child copied from the test process.
        // The caller sees 126 or 127 as an ordinary exit code.
        if (out < 0 || err < 0) _exit(126);
        dup2(out, STDOUT_FILENO);
        dup2(err, STDERR_FILENO);
        close(out);
        close(err);
        execv(args[0], args.data());
        _exit(127);
    }
}

RunningProcess::~RunningProcess() {
    if (pid_ > 0) Stop(SIGKILL);
}

bool RunningProcess::WaitForErr(const std::string& text, double seconds) {
    for (double waited = 0; pid_ > 0 && waited < seconds; waited += 0.05) {
        if (ReadAll(errPath_).find(text) != std::string::npos) return true;
        // With WNOHANG, waitid returns 0 for a running child as well, so si_pid tells the two
        // apart.
        siginfo_t info{};
        // Ended: left for Wait to reap.
        if (waitid(P_PID, id_t(pid_), &info, WEXITED | WNOHANG | WNOWAIT) == 0 && info.si_pid)
            break;
        usleep(50000);
    }
    // One last look finds text written after the previous poll, and is the only look when seconds
    // is 0.
    return ReadAll(errPath_).find(text) != std::string::npos;
}

ProcessResult RunningProcess::Stop(int signal) {
    if (pid_ > 0) kill(pid_, signal);
    return Wait();
}

ProcessResult RunningProcess::Wait() {
    ProcessResult r;
    if (pid_ < 0) {
        r.err = spawnError_;
        return r;
    }
    int status = 0;
    // A signal caught by the test process can interrupt the wait, so only EINTR retries.
    while (waitpid(pid_, &status, 0) < 0 && errno == EINTR) {
    }
    // The system may reuse a reaped pid; clearing it keeps Stop and the destructor from signalling
    // another process.
    pid_ = -1;
    if (WIFSIGNALED(status)) {
        r.crashed = true;
        r.signal = WTERMSIG(status);
    } else {
        r.exitCode = WEXITSTATUS(status);
    }
    r.out = ReadAll(outPath_);
    r.err = ReadAll(errPath_);
    return r;
}

ProcessResult RunProcess(const std::vector<std::string>& argv, const std::string& scratchDir) {
    return RunningProcess(argv, scratchDir).Wait();
}

}  // namespace vt::e2e
