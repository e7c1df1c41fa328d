#pragma once
// One SQLite file of ours: opened with its pragmas, checked against its schema, and moved
// aside (never overwritten) when it is not a usable database of that schema. Engine-internal.
#include <cstdint>
#include <filesystem>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

struct sqlite3;
struct sqlite3_stmt;

namespace vt {

class SqliteDatabase {
public:
    struct Table {
        std::string name;
        std::vector<std::string> columns;
    };
    struct Schema {
        std::string what;       // for messages: "preference store", "analytics outbox", ...
        int32_t applicationId;  // PRAGMA application_id: tells our files from anyone else's
        std::string createSql;  // run once on a fresh file, in one transaction
        std::vector<Table> tables;
    };
    struct Options {
        bool fullSync = false;       // synchronous=FULL (else NORMAL): survives power loss too
        bool autoCheckpoint = true;  // false: the owner calls Checkpoint() off the frame path
    };

    class Statement {
    public:
        Statement() = default;
        Statement(Statement&& o) noexcept : stmt_(o.stmt_) { o.stmt_ = nullptr; }
        Statement& operator=(Statement&& o) noexcept;
        ~Statement();
        explicit operator bool() const { return stmt_ != nullptr; }

        Statement& Bind(int index, int64_t value);
        Statement& Bind(int index, std::string_view text);
        // True while a row is there; false when done or on an error (then Failed()).
        bool Step();
        bool Failed() const { return failed_; }
        // Steps to the end and resets; true when nothing failed.
        bool Run();
        void Reset();

        bool IsInteger(int column) const;
        bool IsText(int column) const;
        bool IsReal(int column) const;
        bool IsBlob(int column) const;
        double Real(int column) const;
        int64_t Int(int column) const;
        std::string Text(int column) const;

    private:
        friend class SqliteDatabase;
        explicit Statement(sqlite3_stmt* s) : stmt_(s) {}
        sqlite3_stmt* stmt_ = nullptr;
        bool failed_ = false;
    };

    ~SqliteDatabase();

    // Opens the file for reading and writing, creating it when missing. A file that is not a
    // usable database of this schema is renamed to "<name>.damaged-<local time>" with one
    // warning naming both paths, and a fresh file takes its place. Null, with *error, when the
    // file cannot be opened for writing.
    [[nodiscard]] static std::unique_ptr<SqliteDatabase> Open(const std::filesystem::path& file,
                                                              const Schema& schema,
                                                              const Options& options,
                                                              std::string* error);
    // Opens an existing file without changing anything on disk, nor creating a "-wal" or "-shm"
    // beside it when the main file holds everything; null with *error when the file is missing,
    // unreadable or not a usable database of this schema.
    [[nodiscard]] static std::unique_ptr<SqliteDatabase> OpenReadOnly(
        const std::filesystem::path& file, const Schema& schema, std::string* error);

    Statement Prepare(std::string_view sql);
    bool Exec(const char* sql);
    // How long a statement waits for another connection's lock before it answers busy;
    // 0: never waits (the frame path).
    void SetBusyTimeout(int milliseconds);
    // The last failure was another connection holding the lock (not a full disk or an I/O error).
    bool LastWasBusy() const;
    // A second connection to a file Open() has set up, for checkpoints on another thread: it
    // never waits for a lock and writes nothing of its own. Null with *error.
    [[nodiscard]] static std::unique_ptr<SqliteDatabase> OpenForCheckpoints(
        const std::filesystem::path& file, std::string* error);

    // PASSIVE: copies what it can without waiting for readers or blocking writers. With
    // restartWal, when all was copied, also restarts the WAL so that the next write does not
    // have to (that is a write: a connection beside a writer of its own leaves it to that one).
    bool Checkpoint(bool restartWal = true);
    int64_t LastInsertId() const;
    std::string LastError() const;
    const std::filesystem::path& file() const { return file_; }

private:
    SqliteDatabase(sqlite3* db, std::filesystem::path file) : db_(db), file_(std::move(file)) {}
    sqlite3* db_;
    bool walSeen_ = false;  // a read has shown this connection the WAL
    std::filesystem::path file_;
};

// Makes every commit so far survive a power cut: syncs the file's WAL, and the folder when the
// WAL is one this has not synced before (its name, and the main file's, must last too). Any
// thread; *walSeen is the caller's own. False with *error when a sync fails.
struct SyncedWal {
    uint64_t device = 0, inode = 0;
};
[[nodiscard]] bool SyncCommits(const std::filesystem::path& file, SyncedWal* walSeen,
                               std::string* error);

}  // namespace vt
