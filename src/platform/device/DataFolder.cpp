#include "platform/device/DataFolder.h"

#include <fcntl.h>
#include <pwd.h>
#include <sys/stat.h>
#include <unistd.h>
#ifdef __EMSCRIPTEN__
#include <emscripten.h>
#endif

#include <atomic>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "platform/core/Log.h"

namespace vt {
namespace fs = std::filesystem;

namespace {
std::string ModeText(const struct stat& st) {
    char mode[8];
    std::snprintf(mode, sizeof mode, "%04o", unsigned(st.st_mode & 07777));
    return mode;
}

// The player's files are for the player only: a folder of ours that others may enter is
// closed to them, once, with one warning. A shared folder (sticky, like /tmp) or one owned by
// someone else is not ours to change; one owned by someone else that others may write in is
// not used (any of them could replace the store with a file of their own). False with *error.
bool TightenFolder(const fs::path& folder, std::string* error) {
    struct stat st {};
    if (stat(folder.c_str(), &st) != 0 || (st.st_mode & 077) == 0) return true;
    if (st.st_mode & S_ISVTX) return true;
    if (st.st_uid != geteuid()) {
        if ((st.st_mode & 022) == 0) return true;
        *error = "the data folder " + folder.string() + " belongs to another user and others " +
                 "may write in it (mode " + ModeText(st) +
                 "): they could replace its files; give another folder with --data-dir";
        return false;
    }
    if (chmod(folder.c_str(), 0700) != 0) return true;
    Log::Warning("the data folder " + folder.string() + " was open to other users (mode " +
                 ModeText(st) + "); it is now 0700");
    return true;
}

// HOME, else the account's home; "" when neither is set.
std::string HomeFolder() {
    if (const char* home = std::getenv("HOME"); home && *home) return home;
    if (const passwd* pw = getpwuid(getuid()); pw && pw->pw_dir) return pw->pw_dir;
    return "";
}
}  // namespace

std::optional<fs::path> ResolveDataFolder(const std::optional<std::string>& dataDirOption,
                                          std::string* error) {
    if (dataDirOption) {
        // An unset shell variable (--data-dir "$DIR") must not mean the player's real folder.
        if (dataDirOption->empty()) {
            *error = "--data-dir needs a folder, not an empty name";
            return std::nullopt;
        }
        return fs::path(*dataDirOption);
    }
    if (const char* xdg = std::getenv("XDG_DATA_HOME"); xdg && xdg[0] == '/') {
        return fs::path(xdg) / "vantoola";
    }
    const std::string home = HomeFolder();
    if (home.empty() || home[0] != '/') {
        // Relative to whatever folder the game was started in: a different store each time.
        *error = "the home folder \"" + home +
                 "\" is not an absolute path; give the data folder with --data-dir";
        return std::nullopt;
    }
    return fs::path(home) / ".local" / "share" / "vantoola";
}

std::optional<std::string> TakeDataDirOption(std::vector<std::string>& args) {
    std::optional<std::string> dir;
    for (size_t i = 0; i < args.size();) {
        if (args[i] == "--data-dir" && i + 1 < args.size()) {
            dir = args[i + 1];
            args.erase(args.begin() + i, args.begin() + i + 2);
        } else if (args[i].rfind("--data-dir=", 0) == 0) {
            dir = args[i].substr(11);
            args.erase(args.begin() + i);
        } else {
            ++i;
        }
    }
    return dir;
}

bool PrepareDataFolder(const fs::path& folder, std::string* error) {
    const fs::path target = folder.lexically_normal();
    // Walk down from the first existing ancestor so that every folder we create gets 0700.
    fs::path built;
    for (const fs::path& part : target) {
        built /= part;
        struct stat st {};
        if (stat(built.c_str(), &st) == 0) {
            if (!S_ISDIR(st.st_mode)) {
                *error = "cannot create the data folder " + folder.string() + ": " +
                         built.string() + " is not a folder";
                return false;
            }
            continue;
        }
        if (errno != ENOENT || (mkdir(built.c_str(), 0700) != 0 && errno != EEXIST)) {
            *error =
                "cannot create the data folder " + folder.string() + ": " + std::strerror(errno);
            return false;
        }
        chmod(built.c_str(), 0700);  // the umask may have taken bits away; never adds any
    }
    if (!TightenFolder(target, error)) return false;
    // access() answers for the real user and ignores read-only mounts; creating a file does not.
    // A fresh name with O_EXCL never opens what is already there: not a link to a file
    // elsewhere (which O_TRUNC would empty), not a FIFO (which would block the start).
    static std::atomic<unsigned> counter{0};
    for (int attempt = 0;; ++attempt) {
        const fs::path probe =
            target / (".write-test-" + std::to_string(getpid()) + "-" + std::to_string(counter++));
        const int fd = open(
            probe.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC, 0600);
        if (fd >= 0) {
            close(fd);
            unlink(probe.c_str());
            break;
        }
        if (errno != EEXIST || attempt >= 100) {
            *error =
                "cannot write in the data folder " + folder.string() + ": " + std::strerror(errno);
            return false;
        }
    }
    return true;
}

void DataFolderChanged() {
#ifdef __EMSCRIPTEN__
    EM_ASM({
        if (Module.vantoolaWritten) Module.vantoolaWritten();
    });
#endif
}

}  // namespace vt
