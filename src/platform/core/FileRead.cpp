/*
 * Opens the file first and checks its kind and size on the open descriptor, so that the checks
 * concern the very file that is read. A reason left in `why` by a check or a read stops the loop,
 * and the descriptor is closed before the refusal is reported.
 */
#include "platform/core/FileRead.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

namespace vt {

FileRead ReadRegularFile(const std::filesystem::path& path, size_t maxBytes, std::string* text,
                         std::string* error) {
    text->clear();
    auto refuse = [&](const std::string& why) {
        *error = "cannot read " + path.string() + ": " + why;
        return FileRead::Refused;
    };
    // O_NONBLOCK: opening a FIFO with no writer would wait for one.
    const int fd = ::open(path.c_str(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
    if (fd < 0) {
        // *error is left untouched here; only a refusal writes it.
        if (errno == ENOENT) return FileRead::Missing;
        return refuse(errno == ELOOP ? "it is a symbolic link" : std::strerror(errno));
    }
    struct stat st {};
    std::string why;
    if (fstat(fd, &st) != 0) {
        why = std::strerror(errno);
    } else if (!S_ISREG(st.st_mode)) {
        why = "it is not a regular file";
    } else if (uintmax_t(st.st_size) > maxBytes) {
        why = "it is larger than " + std::to_string(maxBytes) + " bytes";
    }
    char buf[65536];
    while (why.empty()) {
        const ssize_t n = ::read(fd, buf, sizeof buf);
        if (n == 0) break;
        if (n < 0) {
            // An interrupted read leaves `why` empty, so the loop tries again; any other error
            // ends it.
            if (errno != EINTR) why = std::strerror(errno);
            continue;
        }
        // It may grow while it is read.
        if (text->size() + size_t(n) > maxBytes)
            why = "it is larger than " + std::to_string(maxBytes) + " bytes";
        else
            text->append(buf, size_t(n));
    }
    ::close(fd);
    if (!why.empty()) {
        // Drops what was read before the failure, so a refusal never hands over part of a file.
        text->clear();
        return refuse(why);
    }
    return FileRead::Done;
}

}  // namespace vt
