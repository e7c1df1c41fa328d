#include "platform/core/FileWrite.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <cstring>

namespace vt {
namespace fs = std::filesystem;

namespace {
std::string Reason(int err) { return std::strerror(err); }

bool WriteAll(int fd, std::string_view bytes) {
    while (!bytes.empty()) {
        // write may take fewer bytes than asked; the rest goes in the next round.
        const ssize_t n = ::write(fd, bytes.data(), bytes.size());
        if (n < 0) {
            if (errno == EINTR) continue;
            return false;
        }
        bytes.remove_prefix(size_t(n));
    }
    return true;
}
}  // namespace

bool WriteFileAtomically(const fs::path& path, std::string_view bytes, std::string* error,
                         int mode) {
    auto fail = [&](const std::string& why) {
        *error = "cannot write " + path.string() + ": " + why;
        return false;
    };
    if (path.filename().empty()) return fail("it names a folder");
    // The rename would put a plain file where a device, a FIFO or a socket was (as root, at
    // /dev/null). A link is replaced, never followed.
    struct stat st {};
    if (::lstat(path.c_str(), &st) == 0) {
        if (S_ISDIR(st.st_mode)) return fail("it is a folder");
        if (!S_ISREG(st.st_mode) && !S_ISLNK(st.st_mode))
            return fail("it is not a regular file (a device, a FIFO or a socket)");
    }
    const fs::path folder = path.has_parent_path() ? path.parent_path() : fs::path(".");

    // A name nobody else uses: O_EXCL never opens what is already there (a link, a FIFO).
    static std::atomic<unsigned> counter{0};
    fs::path temp;
    int fd = -1;
    for (int attempt = 0; fd < 0 && attempt < 100; ++attempt) {
        temp = folder / ("." + path.filename().string() + ".tmp-" + std::to_string(getpid()) + "-" +
                         std::to_string(counter++));
        fd = ::open(temp.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, mode);
        if (fd < 0 && errno != EEXIST) return fail(Reason(errno));
    }
    if (fd < 0) return fail("no free temporary name");

    int err = 0;
    if (!WriteAll(fd, bytes)) err = errno;
    if (!err && ::fsync(fd) != 0) err = errno;
    if (::close(fd) != 0 && !err) err = errno;
    if (!err && ::rename(temp.c_str(), path.c_str()) != 0) err = errno;
    if (err) {
        ::unlink(temp.c_str());
        return fail(Reason(err));
    }
    // The rename itself reaches the disk with the folder's entry.
    if (const int dir = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC); dir >= 0) {
        ::fsync(dir);
        ::close(dir);
    }
    return true;
}

}  // namespace vt
