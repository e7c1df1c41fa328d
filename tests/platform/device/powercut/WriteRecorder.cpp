// Loaded with LD_PRELOAD: records what the process does to the files of one folder, so that a
// test can rebuild the disk as a power cut at any moment would have left it. Every create,
// write (with its bytes), truncate, rename and unlink, and every sync of a file or of the
// folder, goes to the log in the order the calls returned.
//   VANTOOLA_RECORD_DIR      the folder (its files at load are taken as already on disk)
//   VANTOOLA_RECORD_LOG      the log (see DiskLog.h for its records)
//   VANTOOLA_RECORD_KILL_AT  N: SIGKILL just before the Nth change to the folder
#include <dirent.h>
#include <dlfcn.h>
#include <fcntl.h>
#include <limits.h>
#include <signal.h>
#include <stdarg.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdint>
#include <map>
#include <mutex>
#include <string>

#include "DiskLog.h"

namespace {
using vt::test::DiskOp;

// The functions that the wrappers below stand in front of. The recorder makes its own calls
// through these pointers too, so that its log writes and its first look at the folder are not
// recorded themselves.
struct Real {
    int (*open)(const char*, int, ...);
    int (*open64)(const char*, int, ...);
    int (*openat)(int, const char*, int, ...);
    int (*openat64)(int, const char*, int, ...);
    ssize_t (*write)(int, const void*, size_t);
    ssize_t (*pwrite64)(int, const void*, size_t, off64_t);
    int (*ftruncate64)(int, off64_t);
    int (*fsync)(int);
    int (*fdatasync)(int);
    int (*rename)(const char*, const char*);
    int (*renameat)(int, const char*, int, const char*);
    int (*renameat2)(int, const char*, int, const char*, unsigned);
    int (*unlink)(const char*);
    int (*unlinkat)(int, const char*, int);
    int (*remove)(const char*);
    int (*close)(int);
};

template <class F>
void Resolve(F*& f, const char* name) {
    // RTLD_NEXT looks past this library in the search order. A plain lookup of "open" could return
    // the wrapper itself, which would then call itself without end.
    f = reinterpret_cast<F*>(dlsym(RTLD_NEXT, name));
}

// What an open descriptor leads to: the recorded folder, or a file in it by its log id.
struct Tracked {
    bool folder = false;
    uint32_t file = 0;
};

struct Recorder {
    Real real{};
    // Held across a real call and its log record, so that the log order matches the order of
    // effects across threads. Recursive, so that a call which comes back into the recorder on the
    // same thread does not deadlock.
    std::recursive_mutex mutex;
    std::string folder;  // real path, no trailing slash
    int log = -1;
    // A killAt of 0 or less means no kill, and then changes is not counted at all.
    long killAt = 0, changes = 0;
    // Ids start at 1 because 0 means no file, both in Known's failure result and in DiskReplay's
    // handling of renames.
    uint32_t nextFile = 1;
    // Holds descriptors of the folder and of regular files in it; calls on other descriptors pass
    // through unrecorded.
    std::map<int, Tracked> fds;
    // Keyed by device and inode, so a file keeps its id through renames and however often it is
    // opened.
    std::map<std::pair<dev_t, ino_t>, uint32_t> files;

    void Append(DiskOp op, uint32_t file, uint64_t offset, const std::string& name,
                const void* data, uint64_t size) {
        vt::test::DiskRecordHead h{uint8_t(op), file, offset, size, uint32_t(name.size())};
        std::string out(reinterpret_cast<const char*>(&h), sizeof h);
        out += name;
        out.append(static_cast<const char*>(data), size_t(size));
        // A write may take just part of the bytes, so the loop goes on from where it stopped. An
        // error ends the record early, and ReadDiskLog stops at such a tail.
        for (size_t done = 0; done < out.size();) {
            const ssize_t n = real.write(log, out.data() + done, out.size() - done);
            if (n <= 0) return;
            done += size_t(n);
        }
    }
    // The Nth change is never made when the kill is set there.
    void Change() {
        // Callers come here before the real call, so with killAt at 3 two changes have been tried
        // and the third is not. Attempts count even if the real call then fails; syncs and marks
        // do not count. Earlier records survive the SIGKILL because Append hands them to the
        // kernel without buffering.
        if (killAt > 0 && ++changes == killAt) kill(getpid(), SIGKILL);
    }
    // The name inside the folder, or "" for a path elsewhere (or the folder itself).
    std::string NameIn(int dirfd, const char* path) {
        if (!path || log < 0) return "";
        std::string p = path;
        if (p.empty()) return "";
        if (p[0] != '/') {
            // A relative path under a directory descriptor is not resolved, so it counts as
            // elsewhere.
            if (dirfd != AT_FDCWD) return "";
            char cwd[PATH_MAX];
            if (!getcwd(cwd, sizeof cwd)) return "";
            p = std::string(cwd) + "/" + p;
        }
        // The parent is resolved, not the whole path, because the file itself may not exist yet or
        // may be gone. For "/prefs.db" the slash is at 0 and the parent is "/".
        const size_t slash = p.find_last_of('/');
        const std::string parent = slash == 0 ? "/" : p.substr(0, slash);
        char resolved[PATH_MAX];
        if (!realpath(parent.c_str(), resolved) || folder != resolved) return "";
        return p.substr(slash + 1);
    }
    bool IsFolder(const char* path) {
        char resolved[PATH_MAX];
        return log >= 0 && path && realpath(path, resolved) && folder == resolved;
    }
    uint32_t Known(int fd, const std::string& name, bool created) {
        struct stat st {};
        if (fstat(fd, &st) != 0) return 0;
        auto key = std::make_pair(st.st_dev, st.st_ino);
        auto it = files.find(key);
        // A created file gets a new id even if its inode is known: the file system may reuse the
        // inode number of an unlinked file, and the new file must not inherit the old one's bytes.
        if (created || it == files.end()) {
            const uint32_t id = nextFile++;
            files[key] = id;
            if (created) {
                Append(DiskOp::Create, id, 0, name, nullptr, 0);
            } else {
                std::string bytes(size_t(st.st_size), '\0');
                // pread leaves the descriptor's position alone, so the program that opened the
                // file still starts reading or writing where it expects.
                const ssize_t n = pread(fd, bytes.data(), bytes.size(), 0);
                bytes.resize(n > 0 ? size_t(n) : 0);
                Append(DiskOp::Initial, id, 0, name, bytes.data(), bytes.size());
            }
            return id;
        }
        return it->second;
    }

    int Open(int dirfd, const char* path, int flags, mode_t mode, bool at, bool large) {
        std::lock_guard lock(mutex);
        const std::string name = NameIn(dirfd, path);
        struct stat before {};
        // Asked before the real call, since after an O_CREAT open the file exists either way and a
        // creation could not be told from a plain open.
        const bool existed = !name.empty() && lstat(path, &before) == 0;
        const bool truncates = existed && (flags & O_TRUNC) && (flags & O_ACCMODE) != O_RDONLY;
        // Creating and emptying a file both change the folder, so they can be kill points; an open
        // that does neither is not counted.
        if (!name.empty() && (((flags & O_CREAT) && !existed) || truncates)) Change();
        int fd;
        if (at)
            fd = large ? real.openat64(dirfd, path, flags, mode)
                       : real.openat(dirfd, path, flags, mode);
        else
            fd = large ? real.open64(path, flags, mode) : real.open(path, flags, mode);
        if (fd < 0) return fd;
        struct stat st {};
        if (fstat(fd, &st) != 0) return fd;
        if (S_ISDIR(st.st_mode) && IsFolder(path)) {
            fds[fd] = {.folder = true};
        } else if (!name.empty() && S_ISREG(st.st_mode)) {
            const uint32_t id = Known(fd, name, !existed);
            // Comes after Known, which supplies the id and may first log the file itself; the
            // replay needs the file before its truncation.
            if (truncates) Append(DiskOp::Truncate, id, 0, "", nullptr, 0);
            fds[fd] = {.folder = false, .file = id};
        }
        return fd;
    }

    const Tracked* File(int fd) {
        auto it = fds.find(fd);
        return it == fds.end() || it->second.folder ? nullptr : &it->second;
    }

    ssize_t Write(int fd, const void* buf, size_t n, int64_t offset) {
        std::lock_guard lock(mutex);
        const Tracked* t = File(fd);
        if (!t) return offset < 0 ? real.write(fd, buf, n) : real.pwrite64(fd, buf, n, offset);
        Change();
        int64_t at = offset;
        // A negative offset stands for plain write(), whose position must be found before the call
        // moves it: the file's end under O_APPEND, the current position otherwise.
        if (offset < 0) {
            struct stat st {};
            at = (fcntl(fd, F_GETFL) & O_APPEND) && fstat(fd, &st) == 0 ? st.st_size
                                                                        : lseek(fd, 0, SEEK_CUR);
        }
        const ssize_t r = offset < 0 ? real.write(fd, buf, n) : real.pwrite64(fd, buf, n, offset);
        // Logs the bytes actually written: if 100 were asked for and 60 taken, the record holds
        // 60.
        if (r > 0) Append(DiskOp::Write, t->file, uint64_t(at), "", buf, uint64_t(r));
        return r;
    }

    int Truncate(int fd, int64_t size) {
        std::lock_guard lock(mutex);
        const Tracked* t = File(fd);
        if (t) Change();
        const int r = real.ftruncate64(fd, size);
        if (t && r == 0) Append(DiskOp::Truncate, t->file, uint64_t(size), "", nullptr, 0);
        return r;
    }

    int Sync(int fd, bool dataOnly) {
        std::lock_guard lock(mutex);
        // The lock spans the sync and its record. Otherwise another thread's write could be logged
        // between the two, and the replay would count it as synced although the sync may have
        // missed it.
        const int r = dataOnly ? real.fdatasync(fd) : real.fsync(fd);
        auto it = fds.find(fd);
        // A failed sync leaves no record, so the replay goes on treating the data as not yet
        // durable.
        if (r == 0 && it != fds.end()) {
            if (it->second.folder)
                Append(DiskOp::SyncFolder, 0, 0, "", nullptr, 0);
            else
                Append(DiskOp::Sync, it->second.file, 0, "", nullptr, 0);
        }
        return r;
    }

    // kind picks the real function the program called: 0 rename, 1 renameat, 2 renameat2. An empty
    // name in the record stands for the side that lies outside the folder.
    int Rename(int fromDir, const char* from, int toDir, const char* to, unsigned flags, int kind) {
        std::lock_guard lock(mutex);
        const std::string a = NameIn(fromDir, from), b = NameIn(toDir, to);
        if (!a.empty() || !b.empty()) Change();
        int r;
        if (kind == 0)
            r = real.rename(from, to);
        else if (kind == 1)
            r = real.renameat(fromDir, from, toDir, to);
        else
            r = real.renameat2(fromDir, from, toDir, to, flags);
        if (r == 0 && (!a.empty() || !b.empty()))
            Append(DiskOp::Rename, 0, 0, a, b.data(), b.size());
        return r;
    }

    int Unlink(int dirfd, const char* path, int flags, int kind) {
        std::lock_guard lock(mutex);
        const std::string name = NameIn(dirfd, path);
        struct stat st {};
        // Looked up before the removal, while the name still leads to something. Directories are
        // removed without a record or a count, which matters for remove(), as it takes both.
        const bool file = !name.empty() && lstat(path, &st) == 0 && !S_ISDIR(st.st_mode);
        if (file) Change();
        const int r = kind == 0   ? real.unlink(path)
                      : kind == 1 ? real.unlinkat(dirfd, path, flags)
                                  : real.remove(path);
        if (r == 0 && file) Append(DiskOp::Unlink, 0, 0, name, nullptr, 0);
        return r;
    }

    int Close(int fd) {
        std::lock_guard lock(mutex);
        // The number can be handed out again once closed; a stale entry would credit writes on the
        // new descriptor to the old file.
        fds.erase(fd);
        return real.close(fd);
    }

    void Start() {
        // Resolved before the settings are read, because the wrappers need these pointers even
        // when nothing is recorded.
        Resolve(real.open, "open");
        Resolve(real.open64, "open64");
        Resolve(real.openat, "openat");
        Resolve(real.openat64, "openat64");
        Resolve(real.write, "write");
        Resolve(real.pwrite64, "pwrite64");
        Resolve(real.ftruncate64, "ftruncate64");
        Resolve(real.fsync, "fsync");
        Resolve(real.fdatasync, "fdatasync");
        Resolve(real.rename, "rename");
        Resolve(real.renameat, "renameat");
        Resolve(real.renameat2, "renameat2");
        Resolve(real.unlink, "unlink");
        Resolve(real.unlinkat, "unlinkat");
        Resolve(real.remove, "remove");
        Resolve(real.close, "close");
        const char* dir = getenv("VANTOOLA_RECORD_DIR");
        const char* logPath = getenv("VANTOOLA_RECORD_LOG");
        char resolved[PATH_MAX];
        // Returning here leaves log at -1, so NameIn finds no names, nothing gets tracked and the
        // wrappers just forward.
        if (!dir || !logPath || !realpath(dir, resolved)) return;
        if (const char* k = getenv("VANTOOLA_RECORD_KILL_AT")) killAt = strtol(k, nullptr, 10);
        folder = resolved;
        // O_TRUNC starts the log over, so each recorded process needs a log path of its own.
        // O_CLOEXEC keeps the descriptor out of programs it executes.
        log = real.open(logPath, O_WRONLY | O_CREAT | O_TRUNC | O_APPEND | O_CLOEXEC, 0600);
        if (log < 0) return;
        // What the folder holds already is on disk.
        DIR* d = opendir(folder.c_str());
        while (dirent* e = d ? readdir(d) : nullptr) {
            const std::string path = folder + "/" + e->d_name;
            struct stat st {};
            if (lstat(path.c_str(), &st) != 0 || !S_ISREG(st.st_mode)) continue;
            const int fd = real.open(path.c_str(), O_RDONLY | O_CLOEXEC, 0);
            if (fd < 0) continue;
            // Logs the file's bytes as an Initial record, which the replay takes as both current
            // and synced.
            Known(fd, e->d_name, false);
            real.close(fd);
        }
        if (d) closedir(d);
        Append(DiskOp::SyncFolder, 0, 0, "", nullptr, 0);
    }
};

Recorder& R() {
    // Built once, by whichever comes first, the load or an intercepted call, and never deleted, so
    // calls made while the process exits still find it. Start must use the real pointers: a
    // wrapper called from it would enter R() again during this initialisation.
    static Recorder* r = [] {
        auto* made = new Recorder();
        made->Start();
        return made;
    }();
    return *r;
}

// Takes the snapshot at load, even if the program makes no intercepted call until later.
__attribute__((constructor)) void StartRecording() { R(); }

mode_t ModeOf(int flags, va_list args) {
    // The mode argument is passed just with these flags, and reading it otherwise is undefined.
    // O_TMPFILE is compared whole because it shares a bit with O_DIRECTORY, which takes no mode.
    return (flags & O_CREAT) || (flags & O_TMPFILE) == O_TMPFILE ? mode_t(va_arg(args, int)) : 0;
}

}  // namespace

extern "C" {

// extern "C" keeps the name plain, so a program can find it with dlsym and run without the
// recorder when it is absent. The text goes into the record's data without its ending zero.
void vt_record_mark(const char* text) {
    Recorder& r = R();
    std::lock_guard lock(r.mutex);
    if (r.log >= 0) r.Append(DiskOp::Mark, 0, 0, "", text, strlen(text));
}

int open(const char* path, int flags, ...) {
    va_list args;
    va_start(args, flags);
    const mode_t mode = ModeOf(flags, args);
    va_end(args);
    return R().Open(AT_FDCWD, path, flags, mode, false, false);
}
int open64(const char* path, int flags, ...) {
    va_list args;
    va_start(args, flags);
    const mode_t mode = ModeOf(flags, args);
    va_end(args);
    return R().Open(AT_FDCWD, path, flags, mode, false, true);
}
int openat(int dirfd, const char* path, int flags, ...) {
    va_list args;
    va_start(args, flags);
    const mode_t mode = ModeOf(flags, args);
    va_end(args);
    return R().Open(dirfd, path, flags, mode, true, false);
}
int openat64(int dirfd, const char* path, int flags, ...) {
    va_list args;
    va_start(args, flags);
    const mode_t mode = ModeOf(flags, args);
    va_end(args);
    return R().Open(dirfd, path, flags, mode, true, true);
}
ssize_t write(int fd, const void* buf, size_t n) { return R().Write(fd, buf, n, -1); }
ssize_t pwrite(int fd, const void* buf, size_t n, off_t offset) {
    return R().Write(fd, buf, n, offset);
}
ssize_t pwrite64(int fd, const void* buf, size_t n, off64_t offset) {
    return R().Write(fd, buf, n, offset);
}
int ftruncate(int fd, off_t size) { return R().Truncate(fd, size); }
int ftruncate64(int fd, off64_t size) { return R().Truncate(fd, size); }
int fsync(int fd) { return R().Sync(fd, false); }
int fdatasync(int fd) { return R().Sync(fd, true); }
int rename(const char* from, const char* to) {
    return R().Rename(AT_FDCWD, from, AT_FDCWD, to, 0, 0);
}
int renameat(int fromDir, const char* from, int toDir, const char* to) {
    return R().Rename(fromDir, from, toDir, to, 0, 1);
}
int renameat2(int fromDir, const char* from, int toDir, const char* to, unsigned flags) {
    return R().Rename(fromDir, from, toDir, to, flags, 2);
}
int unlink(const char* path) { return R().Unlink(AT_FDCWD, path, 0, 0); }
int unlinkat(int dirfd, const char* path, int flags) {
    // Removing a directory goes straight to the real call, since the log follows files alone.
    return (flags & AT_REMOVEDIR) ? R().real.unlinkat(dirfd, path, flags)
                                  : R().Unlink(dirfd, path, flags, 1);
}
int remove(const char* path) { return R().Unlink(AT_FDCWD, path, 0, 2); }
int close(int fd) { return R().Close(fd); }

}  // extern "C"
