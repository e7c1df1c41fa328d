/*
 * Guards a data folder with an exclusive flock on a file in it. Take opens the file, tries the
 * lock without waiting and passes the descriptor to an InstanceLock, whose destructor closes it
 * and so releases the lock.
 */
#include "platform/device/InstanceLock.h"

#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

namespace vt {
namespace fs = std::filesystem;

fs::path InstanceLockFile(const fs::path& dataFolder) { return dataFolder / "instance.lock"; }

// The file itself stays on disk; only the lock on it matters, not its presence.
InstanceLock::~InstanceLock() { close(fd_); }

InstanceLock::Outcome InstanceLock::Take(const fs::path& dataFolder,
                                         std::unique_ptr<InstanceLock>* lock, std::string* error) {
    const fs::path file = InstanceLockFile(dataFolder);
    // Never through a symlink, never blocking on a FIFO; an flock works on a read-only file too.
    constexpr int kFlags = O_CLOEXEC | O_NOFOLLOW | O_NONBLOCK;
    int fd = open(file.c_str(), O_RDWR | O_CREAT | kFlags, 0600);
    // Without O_CREAT this second try works only when the file exists already.
    if (fd < 0 && (errno == EACCES || errno == EROFS)) fd = open(file.c_str(), O_RDONLY | kFlags);
    if (fd < 0) {
        *error = "cannot make the lock file " + file.string() + ": " + std::strerror(errno);
        return Outcome::Unavailable;
    }
    if (flock(fd, LOCK_EX | LOCK_NB) != 0) {
        // Saved first, as close may change errno.
        const int why = errno;
        close(fd);
        if (why == EWOULDBLOCK) {
            *error = "the game is already running on the data folder " + dataFolder.string() +
                     "; close it first, or give this one another folder with --data-dir";
            return Outcome::HeldElsewhere;
        }
        *error = "cannot lock " + file.string() + ": " + std::strerror(why);
        return Outcome::Unavailable;
    }
    // The constructor is private, so make_unique cannot reach it.
    lock->reset(new InstanceLock(fd));
    return Outcome::Held;
}

}  // namespace vt
