#pragma once
// One game at a time on a data folder: two would each write their own balance over the other's.
// An flock on a file in the folder; the kernel drops it when the process ends, however it ends.
#include <filesystem>
#include <memory>
#include <string>

namespace vt {

class InstanceLock {
public:
    enum class Outcome { Held, HeldElsewhere, Unavailable };
    ~InstanceLock();
    InstanceLock(const InstanceLock&) = delete;
    InstanceLock& operator=(const InstanceLock&) = delete;

    // Held: the lock is ours while *lock lives. HeldElsewhere: another process has it (*error
    // says so). Unavailable: no lock file can be made (a read-only or missing folder, whose
    // store then cannot be written either); *error says why.
    static Outcome Take(const std::filesystem::path& dataFolder,
                        std::unique_ptr<InstanceLock>* lock, std::string* error);

private:
    explicit InstanceLock(int fd) : fd_(fd) {}
    int fd_;
};

std::filesystem::path InstanceLockFile(const std::filesystem::path& dataFolder);

}  // namespace vt
