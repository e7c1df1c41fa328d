#include "ChildProcess.h"

#include <fcntl.h>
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

ProcessResult RunProcess(const std::vector<std::string>& argv, const std::string& scratchDir) {
    const std::string outPath = scratchDir + "/child.out", errPath = scratchDir + "/child.err";
    std::vector<char*> args;
    for (const auto& a : argv) args.push_back(const_cast<char*>(a.c_str()));
    args.push_back(nullptr);

    ProcessResult r;
    pid_t pid = fork();
    if (pid < 0) {
        r.err = std::string("fork failed: ") + std::strerror(errno) + "\n";
        return r;
    }
    if (pid == 0) {
        int out = open(outPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
        int err = open(errPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
        if (out < 0 || err < 0) _exit(126);
        dup2(out, STDOUT_FILENO);
        dup2(err, STDERR_FILENO);
        close(out);
        close(err);
        execv(args[0], args.data());
        _exit(127);
    }
    int status = 0;
    while (waitpid(pid, &status, 0) < 0 && errno == EINTR) {
    }
    if (WIFSIGNALED(status)) {
        r.crashed = true;
        r.signal = WTERMSIG(status);
    } else {
        r.exitCode = WEXITSTATUS(status);
    }
    r.out = ReadAll(outPath);
    r.err = ReadAll(errPath);
    return r;
}

}  // namespace vt::e2e
