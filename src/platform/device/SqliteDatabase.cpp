#include "platform/device/SqliteDatabase.h"

#include <fcntl.h>
#include <sqlite3.h>
#include <stdio.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <set>

#include "platform/core/Log.h"
#include "platform/device/SqlitePages.h"

namespace vt {
namespace fs = std::filesystem;

namespace {

// Long enough to ride out the deliver command or `prefs set` touching the same file.
constexpr int kBusyTimeoutMs = 1000;

enum class FileState { Missing, Empty, Ours, Damaged, Unreadable };

struct Inspection {
    FileState state;
    std::string reason;
    bool immutable = false;  // readable only as a file nobody changes (see OpenForReading)
    bool ours = false;       // our id and our tables: what rows it still has are the player's
};

bool IsDamageCode(int code) {
    const int primary = code & 0xff;
    return primary == SQLITE_NOTADB || primary == SQLITE_CORRUPT;
}

struct Connection {
    sqlite3* db = nullptr;
    ~Connection() { sqlite3_close_v2(db); }
};

std::string FileUri(const fs::path& file, const char* query) {
    static const char* hex = "0123456789ABCDEF";
    std::string uri = "file:";
    for (const unsigned char c : file.string()) {
        if (std::isalnum(c) || c == '/' || c == '-' || c == '_' || c == '.' || c == '~') {
            uri += char(c);
        } else {
            uri += '%';
            uri += hex[c >> 4];
            uri += hex[c & 15];
        }
    }
    return uri + "?" + query;
}

// A read-only connection. A WAL-mode file needs its "-shm" index, which a read-only folder
// cannot hold; with no "-wal" beside it everything is in the main file, which can then be
// read as immutable.
int OpenForReading(const fs::path& file, bool immutable, sqlite3** db) {
    constexpr int flags = SQLITE_OPEN_READONLY | SQLITE_OPEN_NOMUTEX | SQLITE_OPEN_NOFOLLOW;
    if (!immutable) return sqlite3_open_v2(file.c_str(), db, flags, nullptr);
    return sqlite3_open_v2(FileUri(file, "immutable=1").c_str(), db, flags | SQLITE_OPEN_URI,
                           nullptr);
}

// A file with a second name may be that name's file elsewhere (`ln /elsewhere/x prefs.db-wal`):
// what SQLite writes, and the mode we set, would land there.
std::string HardLinkProblem(const std::string& file, const struct stat& st) {
    if (st.st_nlink <= 1) return "";
    return file + " has " + std::to_string(st.st_nlink) +
           " hard links (another name of it may be outside the data folder)";
}

// The files SQLite keeps beside the main one. None may lead out of the data folder: a link
// there would have SQLite write through it, a FIFO would block it.
std::string SideFileProblem(const fs::path& file) {
    for (const char* suffix : {"-wal", "-shm", "-journal"}) {
        const std::string side = file.string() + suffix;
        struct stat st {};
        if (lstat(side.c_str(), &st) != 0) continue;
        if (S_ISLNK(st.st_mode)) return side + " is a symbolic link";
        if (!S_ISREG(st.st_mode)) return side + " is not a regular file";
        if (std::string linked = HardLinkProblem(side, st); !linked.empty()) return linked;
    }
    return "";
}

// Our files are the player's alone: a new one is made 0600 before SQLite opens it (its side
// files take the main file's mode), and an old one that others could read is closed to them.
bool MakePrivate(const fs::path& file, std::string* error) {
    const int fd = open(file.c_str(), O_RDWR | O_CREAT | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC, 0600);
    if (fd < 0) {
        *error = std::strerror(errno);
        return false;
    }
    struct stat st {};
    bool ok = fstat(fd, &st) == 0 && S_ISREG(st.st_mode);
    if (!ok) *error = "it is not a regular file";
    if (ok && st.st_nlink > 1) {
        *error = HardLinkProblem(file.string(), st);
        ok = false;
    }
    if (ok && (st.st_mode & 077) && st.st_uid == geteuid()) fchmod(fd, st.st_mode & 0700);
    close(fd);
    for (const char* suffix : {"-wal", "-shm"}) {
        const std::string side = file.string() + suffix;
        if (ok && lstat(side.c_str(), &st) == 0 && S_ISREG(st.st_mode) && st.st_nlink == 1 &&
            (st.st_mode & 077) && st.st_uid == geteuid())
            chmod(side.c_str(), st.st_mode & 0700);
    }
    return ok;
}

Inspection InspectWith(const fs::path& file, const SqliteDatabase::Schema& schema, bool immutable,
                       bool recover = false);

// True for a WAL-mode file of SQLite's whose "-wal" is missing, empty or not a plain file: then
// every committed change is in the main file, and reading it as immutable creates no "-wal" or
// "-shm" (a plain read-only connection would, and on a full disk or beside a lock that file is
// what made the read fail). A rollback-journal file may have a hot journal to replay: not safe.
bool MainFileHoldsAll(const fs::path& file) {
    struct stat wal {};
    if (lstat((file.string() + "-wal").c_str(), &wal) == 0) {
        if (S_ISREG(wal.st_mode) && wal.st_size > 0) return false;
    } else if (errno != ENOENT) {
        return false;
    }
    unsigned char header[20] = {};
    const int fd = open(file.c_str(), O_RDONLY | O_CLOEXEC | O_NOFOLLOW | O_NONBLOCK);
    if (fd < 0) return false;
    const bool full = read(fd, header, sizeof header) == ssize_t(sizeof header);
    close(fd);
    return full && std::memcmp(header, "SQLite format 3", 16) == 0 && header[18] == 2 &&
           header[19] == 2;
}

// Runs one single-row query; false when it failed (code in *code, message in *text).
bool QueryOne(sqlite3* db, const std::string& sql, std::string* text, int* code) {
    sqlite3_stmt* stmt = nullptr;
    int rc = sqlite3_prepare_v2(db, sql.c_str(), -1, &stmt, nullptr);
    if (rc == SQLITE_OK) {
        rc = sqlite3_step(stmt);
        if (rc == SQLITE_ROW) {
            const unsigned char* t = sqlite3_column_text(stmt, 0);
            *text = t ? reinterpret_cast<const char*>(t) : "";
            rc = SQLITE_OK;
        } else if (rc == SQLITE_DONE) {
            text->clear();
            rc = SQLITE_OK;
        }
    }
    if (rc != SQLITE_OK) {
        *code = sqlite3_extended_errcode(db);
        *text = sqlite3_errmsg(db);
    }
    sqlite3_finalize(stmt);
    return rc == SQLITE_OK;
}

std::vector<std::string> ColumnsOf(sqlite3* db, const std::string& table, bool* ok) {
    std::vector<std::string> names;
    sqlite3_stmt* stmt = nullptr;
    *ok = sqlite3_prepare_v2(db, "SELECT name FROM pragma_table_info(?1)", -1, &stmt, nullptr) ==
          SQLITE_OK;
    if (*ok) {
        sqlite3_bind_text(stmt, 1, table.c_str(), -1, SQLITE_TRANSIENT);
        int rc;
        while ((rc = sqlite3_step(stmt)) == SQLITE_ROW) {
            names.emplace_back(reinterpret_cast<const char*>(sqlite3_column_text(stmt, 0)));
        }
        *ok = rc == SQLITE_DONE;
    }
    sqlite3_finalize(stmt);
    return names;
}

// Looks at the file through a read-only connection, so that nothing is written to a file
// that may turn out to be someone else's.
Inspection Inspect(const fs::path& file, const SqliteDatabase::Schema& schema, bool mayWrite) {
    std::error_code ec;
    const fs::file_status st = fs::symlink_status(file, ec);
    if (fs::is_symlink(st)) return {FileState::Unreadable, "it is a symbolic link"};
    // A read as immutable (below) opens no side file; any other read would go through them.
    const std::string side = SideFileProblem(file);
    if (!fs::exists(st)) return {side.empty() ? FileState::Missing : FileState::Unreadable, side};
    if (!fs::is_regular_file(st)) return {FileState::Damaged, "it is not a regular file"};
    if (MainFileHoldsAll(file)) {
        // Trusted when it finds our file whole; a verdict of damage is made under the usual
        // locks below, in case another connection was writing the main file just then.
        Inspection seen = InspectWith(file, schema, true);
        if (seen.state == FileState::Ours || seen.state == FileState::Empty) {
            seen.immutable = true;
            return seen;
        }
    }
    if (!side.empty()) return {FileState::Unreadable, side};
    Inspection seen = InspectWith(file, schema, false);
    // After a crash or a power cut the journal may have to be rolled back or the WAL's index
    // rebuilt, which a reader may not do: a connection that may write has a look before a
    // verdict. It writes no page of its own, only what SQLite itself restores.
    if (mayWrite && seen.state != FileState::Ours && seen.state != FileState::Empty &&
        (fs::exists(file.string() + "-wal", ec) || fs::exists(file.string() + "-journal", ec))) {
        Inspection recovered = InspectWith(file, schema, false, true);
        if (recovered.state != FileState::Unreadable) return recovered;
    }
    if (seen.state == FileState::Unreadable && !fs::exists(file.string() + "-wal", ec) &&
        access(file.c_str(), R_OK) == 0) {
        Inspection again = InspectWith(file, schema, true);
        if (again.state != FileState::Unreadable) {
            again.immutable = true;
            return again;
        }
    }
    return seen;
}

Inspection InspectWith(const fs::path& file, const SqliteDatabase::Schema& schema, bool immutable,
                       bool recover) {
    Connection c;
    const int opened =
        recover ? sqlite3_open_v2(
                      file.c_str(), &c.db,
                      SQLITE_OPEN_READWRITE | SQLITE_OPEN_NOMUTEX | SQLITE_OPEN_NOFOLLOW, nullptr)
                : OpenForReading(file, immutable, &c.db);
    if (opened != SQLITE_OK) {
        return {FileState::Unreadable, c.db ? sqlite3_errmsg(c.db) : "out of memory"};
    }
    sqlite3_busy_timeout(c.db, kBusyTimeoutMs);
    std::string text;
    int code = 0;
    bool ours = false;
    auto failure = [&](const std::string& what) -> Inspection {
        if (IsDamageCode(code)) return {FileState::Damaged, text, false, ours};
        return {FileState::Unreadable, what + ": " + text};
    };
    if (!QueryOne(c.db, "PRAGMA application_id", &text, &code)) return failure("cannot read it");
    const long appId = std::strtol(text.c_str(), nullptr, 10);
    if (appId != schema.applicationId) {
        if (appId != 0) return {FileState::Damaged, "it belongs to another program"};
        if (!QueryOne(c.db, "SELECT count(*) FROM sqlite_schema", &text, &code)) {
            return failure("cannot read it");
        }
        if (text == "0") return {FileState::Empty, ""};
        return {FileState::Damaged, "it holds another program's tables"};
    }
    ours = true;
    for (const auto& table : schema.tables) {
        bool ok = false;
        const std::vector<std::string> have = ColumnsOf(c.db, table.name, &ok);
        if (!ok) {
            code = sqlite3_extended_errcode(c.db);
            text = sqlite3_errmsg(c.db);
            return failure("cannot read it");
        }
        for (const auto& column : table.columns) {
            if (std::find(have.begin(), have.end(), column) == have.end()) {
                return {FileState::Damaged, "its table " + table.name + " has the wrong columns"};
            }
        }
    }
    if (!QueryOne(c.db, "PRAGMA quick_check", &text, &code)) {
        return failure("cannot check it");
    }
    if (text != "ok") return {FileState::Damaged, "its check fails: " + text, false, true};
    return {FileState::Ours, ""};
}

std::string LocalStamp() {
    const std::time_t now = std::time(nullptr);
    std::tm tm{};
    localtime_r(&now, &tm);
    char buf[32];
    std::strftime(buf, sizeof buf, "%Y%m%dT%H%M%S", &tm);
    return buf;
}

// rename that never replaces an existing file.
bool RenameNoReplace(const fs::path& from, const fs::path& to) {
#ifdef __EMSCRIPTEN__
    // No renameat2 in the browser; one page is the only writer of its file system.
    std::error_code ec;
    if (fs::exists(to, ec)) {
        errno = EEXIST;
        return false;
    }
    return std::rename(from.c_str(), to.c_str()) == 0;
#else
    return renameat2(AT_FDCWD, from.c_str(), AT_FDCWD, to.c_str(), RENAME_NOREPLACE) == 0;
#endif
}

using Cell = StoredCell;
using Row = StoredRow;
static_assert(SQLITE_NULL == 5);

Cell CellOf(sqlite3_stmt* stmt, int column) {
    Cell c;
    c.type = sqlite3_column_type(stmt, column);
    if (c.type == SQLITE_INTEGER) c.i = sqlite3_column_int64(stmt, column);
    if (c.type == SQLITE_FLOAT) c.d = sqlite3_column_double(stmt, column);
    if (c.type == SQLITE_TEXT || c.type == SQLITE_BLOB) {
        const void* p = c.type == SQLITE_TEXT
                            ? static_cast<const void*>(sqlite3_column_text(stmt, column))
                            : sqlite3_column_blob(stmt, column);
        if (p)
            c.bytes.assign(static_cast<const char*>(p), size_t(sqlite3_column_bytes(stmt, column)));
    }
    return c;
}

std::string KeyOf(const Cell& c) {
    return std::to_string(c.type) + ":" + std::to_string(c.i) + ":" + std::to_string(c.d) + ":" +
           c.bytes;
}

// Where the table's rows sit in the file and in which order a record holds its columns.
bool PageTableOf(sqlite3* db, const SqliteDatabase::Table& table, PageTable* out) {
    sqlite3_stmt* q = nullptr;
    bool ok = sqlite3_prepare_v2(db,
                                 "SELECT rootpage, upper(sql) FROM sqlite_schema WHERE "
                                 "type = 'table' AND name = ?1",
                                 -1, &q, nullptr) == SQLITE_OK;
    if (ok) sqlite3_bind_text(q, 1, table.name.c_str(), -1, SQLITE_TRANSIENT);
    ok = ok && sqlite3_step(q) == SQLITE_ROW;
    if (ok) {
        out->rootPage = uint32_t(sqlite3_column_int64(q, 0));
        const auto* sql = reinterpret_cast<const char*>(sqlite3_column_text(q, 1));
        out->withoutRowid = sql && std::strstr(sql, "WITHOUT ROWID");
    }
    sqlite3_finalize(q);
    if (!ok) return false;
    struct Column {
        std::string name, type;
        int pk;
        bool notNull;
    };
    std::vector<Column> columns;
    ok = sqlite3_prepare_v2(db,
                            "SELECT name, upper(type), pk, \"notnull\" FROM pragma_table_info(?1)",
                            -1, &q, nullptr) == SQLITE_OK;
    if (ok) sqlite3_bind_text(q, 1, table.name.c_str(), -1, SQLITE_TRANSIENT);
    while (ok && sqlite3_step(q) == SQLITE_ROW) {
        columns.push_back({reinterpret_cast<const char*>(sqlite3_column_text(q, 0)),
                           reinterpret_cast<const char*>(sqlite3_column_text(q, 1)),
                           sqlite3_column_int(q, 2), sqlite3_column_int(q, 3) != 0});
    }
    sqlite3_finalize(q);
    // A table without rowid keeps its key columns first; a rowid table keeps an INTEGER
    // PRIMARY KEY as the rowid, not in the record.
    std::vector<std::string> order;
    if (out->withoutRowid) {
        for (int pk = 1; pk <= int(columns.size()); ++pk)
            for (const Column& c : columns)
                if (c.pk == pk) order.push_back(c.name);
    }
    int pks = 0;
    for (const Column& c : columns) pks += c.pk > 0;
    for (const Column& c : columns) {
        if (out->withoutRowid && c.pk > 0) continue;
        order.push_back(!out->withoutRowid && pks == 1 && c.pk == 1 && c.type == "INTEGER"
                            ? std::string()  // the rowid
                            : c.name);
    }
    out->recordColumn.clear();
    for (const std::string& wanted : table.columns) {
        int at = -2;
        for (size_t k = 0; k < order.size(); ++k) {
            if (order[k] == wanted) at = int(k);
            if (order[k].empty() && columns[k].name == wanted) at = -1;
        }
        if (at == -2) return false;
        out->recordColumn.push_back(at);
        for (const Column& c : columns) {
            if (c.name != wanted) continue;
            // SQLite's affinity rule: a declared type naming text keeps numbers as text.
            out->text.push_back(c.type.find("CHAR") != std::string::npos ||
                                c.type.find("CLOB") != std::string::npos ||
                                c.type.find("TEXT") != std::string::npos);
            out->notNull.push_back(c.notNull || c.pk > 0);
        }
    }
    return ok;
}

// The rows of the schema's tables that a damaged file still gives up, table by table. Each
// table is read in key order from both ends, then cell by cell from its pages, so that a
// damaged sector loses only the rows whose cells it held.
std::vector<std::vector<Row>> ReadWhatIsLeft(const fs::path& file,
                                             const SqliteDatabase::Schema& schema, bool immutable,
                                             size_t* count) {
    std::vector<std::vector<Row>> tables(schema.tables.size());
    *count = 0;
    Connection c;
    if (OpenForReading(file, immutable, &c.db) != SQLITE_OK) return tables;
    for (size_t t = 0; t < schema.tables.size(); ++t) {
        const SqliteDatabase::Table& table = schema.tables[t];
        std::string columns;
        for (const std::string& col : table.columns) columns += (columns.empty() ? "" : ", ") + col;
        std::set<std::string> seen;
        for (const char* order : {" ASC", " DESC"}) {
            const std::string sql = "SELECT " + columns + " FROM " + table.name + " ORDER BY " +
                                    table.columns[0] + order;
            sqlite3_stmt* stmt = nullptr;
            if (sqlite3_prepare_v2(c.db, sql.c_str(), -1, &stmt, nullptr) != SQLITE_OK) continue;
            while (sqlite3_step(stmt) == SQLITE_ROW) {
                Row row;
                for (int col = 0; col < int(table.columns.size()); ++col)
                    row.push_back(CellOf(stmt, col));
                if (!seen.insert(KeyOf(row[0])).second) break;  // met the rows read the other way
                tables[t].push_back(std::move(row));
                ++*count;
            }
            sqlite3_finalize(stmt);
        }
        PageTable pages;
        if (!PageTableOf(c.db, table, &pages)) continue;
        for (Row& row : ReadRowsFromPages(file, pages)) {
            if (!seen.insert(KeyOf(row[0])).second) continue;
            tables[t].push_back(std::move(row));
            ++*count;
        }
    }
    return tables;
}

bool PutBack(sqlite3* db, const SqliteDatabase::Schema& schema,
             const std::vector<std::vector<Row>>& tables) {
    for (size_t t = 0; t < schema.tables.size(); ++t) {
        const SqliteDatabase::Table& table = schema.tables[t];
        std::string columns, params;
        for (size_t col = 0; col < table.columns.size(); ++col) {
            columns += (col ? ", " : "") + table.columns[col];
            params += (col ? ", ?" : "?") + std::to_string(col + 1);
        }
        const std::string sql =
            "INSERT OR IGNORE INTO " + table.name + "(" + columns + ") VALUES(" + params + ")";
        sqlite3_stmt* stmt = nullptr;
        if (sqlite3_prepare_v2(db, sql.c_str(), -1, &stmt, nullptr) != SQLITE_OK) return false;
        bool ok = true;
        for (const Row& row : tables[t]) {
            for (size_t col = 0; col < row.size(); ++col) {
                const Cell& v = row[col];
                const int at = int(col + 1);
                switch (v.type) {
                    case SQLITE_INTEGER:
                        sqlite3_bind_int64(stmt, at, v.i);
                        break;
                    case SQLITE_FLOAT:
                        sqlite3_bind_double(stmt, at, v.d);
                        break;
                    case SQLITE_TEXT:
                        sqlite3_bind_text(stmt, at, v.bytes.data(), int(v.bytes.size()),
                                          SQLITE_TRANSIENT);
                        break;
                    case SQLITE_BLOB:
                        sqlite3_bind_blob(stmt, at, v.bytes.data(), int(v.bytes.size()),
                                          SQLITE_TRANSIENT);
                        break;
                    default:
                        sqlite3_bind_null(stmt, at);
                }
            }
            // A row the fresh table refuses (a NOT NULL the damage broke) stays behind.
            const int rc = sqlite3_step(stmt);
            ok = ok && (rc == SQLITE_DONE || (rc & 0xff) == SQLITE_CONSTRAINT);
            sqlite3_reset(stmt);
            sqlite3_clear_bindings(stmt);
        }
        sqlite3_finalize(stmt);
        if (!ok) return false;
    }
    return true;
}

fs::path FolderOf(const fs::path& file) {
    return file.parent_path().empty() ? fs::path(".") : file.parent_path();
}

// Syncs a folder, so that the names created, renamed or removed in it last.
bool SyncFolder(const fs::path& folder, std::string* error) {
    const int fd = open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    const bool ok = fd >= 0 && fsync(fd) == 0;
    if (!ok) *error = "cannot sync the folder " + folder.string() + ": " + std::strerror(errno);
    if (fd >= 0) close(fd);
    return ok;
}

}  // namespace

bool SyncCommits(const fs::path& file, SyncedWal* walSeen, std::string* error) {
    // SQLite takes no lock on the WAL itself, so a descriptor of our own can come and go.
    const std::string wal = file.string() + "-wal";
    const int fd = open(wal.c_str(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0)
        return errno == ENOENT;  // no WAL: all is in the main file, which a checkpoint synced
    struct stat st {};
    bool ok = fstat(fd, &st) == 0 && S_ISREG(st.st_mode) && fdatasync(fd) == 0;
    if (!ok) *error = "cannot sync " + wal + ": " + std::strerror(errno);
    close(fd);
    const bool seen =
        walSeen->device == uint64_t(st.st_dev) && walSeen->inode == uint64_t(st.st_ino);
    if (ok && !seen) {
        ok = SyncFolder(FolderOf(file), error);
        if (ok) *walSeen = {uint64_t(st.st_dev), uint64_t(st.st_ino)};
    }
    return ok;
}

namespace {

// "<file>.damaged-20261223T101500", with a counter when that name is taken.
fs::path AsideName(const fs::path& file) {
    const std::string base = file.string() + ".damaged-" + LocalStamp();
    fs::path target = base;
    std::error_code ec;
    for (int n = 2; fs::symlink_status(target, ec).type() != fs::file_type::not_found && n <= 100;
         ++n)
        target = base + "-" + std::to_string(n);
    return target;
}

// Renames the file to `wanted`, or that name with a counter when it is taken by then, never
// replacing anything; a "-wal" with frames goes along. False with *error.
bool MoveAsideAs(const fs::path& file, const fs::path& wanted, fs::path* movedTo,
                 std::string* error) {
    fs::path target = wanted;
    for (int n = 2; !RenameNoReplace(file, target); ++n) {
        if (errno != EEXIST || n > 100) {
            *error = "cannot rename " + file.string() + ": " + std::strerror(errno);
            return false;
        }
        target = wanted.string() + "-" + std::to_string(n);
    }
    *movedTo = target;
    // A stale WAL left beside the fresh file would be replayed into it: one with frames goes
    // along (with its index) so the pair still opens together; empty ones hold nothing.
    const fs::path wal = file.string() + "-wal", shm = file.string() + "-shm";
    std::error_code ec;
    const bool walHasFrames = fs::exists(wal, ec) && fs::file_size(wal, ec) > 0;
    for (const fs::path& side : {wal, shm}) {
        if (!fs::exists(side, ec)) continue;
        const std::string suffix = side == wal ? "-wal" : "-shm";
        const bool moved = walHasFrames ? RenameNoReplace(side, target.string() + suffix)
                                        : unlink(side.c_str()) == 0;
        if (!moved) {
            *error = "cannot move " + side.string() + " out of the way: " + std::strerror(errno);
            return false;
        }
    }
    return true;
}

// The files set aside beside this one, sorted.
std::vector<std::string> DamagedNames(const fs::path& file) {
    const std::string prefix = file.filename().string() + ".damaged-";
    std::vector<std::string> found;
    std::error_code ec;
    for (const auto& e : fs::directory_iterator(FolderOf(file), ec)) {
        const std::string name = e.path().filename().string();
        if (name.rfind(prefix, 0) != 0) continue;
        if (name.ends_with("-wal") || name.ends_with("-shm")) continue;
        found.push_back(name);
    }
    std::sort(found.begin(), found.end());
    return found;
}

// The file a rescue builds before the damaged one goes aside.
fs::path RescueFile(const fs::path& file) { return file.string() + ".rescued"; }

constexpr const char* kRescuedTable =
    "CREATE TABLE IF NOT EXISTS rescued(file TEXT PRIMARY KEY NOT NULL)";

// A rescue cut short: before the damaged file went aside its fresh copy is left over and is
// made again; after, the fresh copy is complete and on disk, and takes the store's place.
bool FinishRescue(const fs::path& file, std::string* error) {
    const fs::path fresh = RescueFile(file);
    struct stat st {};
    if (lstat(fresh.c_str(), &st) != 0 || !S_ISREG(st.st_mode)) return true;
    std::error_code ec;
    if (fs::symlink_status(file, ec).type() != fs::file_type::not_found)
        return unlink(fresh.c_str()) == 0 || (*error = std::strerror(errno), false);
    if (!RenameNoReplace(fresh, file)) {
        *error = "cannot move " + fresh.string() + " into place: " + std::strerror(errno);
        return false;
    }
    return SyncFolder(FolderOf(file), error);
}

// Builds the fresh store with the rows read from the damaged one, complete and on disk before
// anything is renamed; it records where its rows came from, and the older damaged files, which
// the damaged store had been told of.
bool BuildRescue(const fs::path& file, const SqliteDatabase::Schema& schema,
                 const std::vector<std::vector<Row>>& rows, const fs::path& aside,
                 std::string* error) {
    const fs::path fresh = RescueFile(file);
    unlink(fresh.c_str());
    if (!MakePrivate(fresh, error)) return false;
    Connection c;
    bool ok = sqlite3_open_v2(fresh.c_str(), &c.db,
                              SQLITE_OPEN_READWRITE | SQLITE_OPEN_NOMUTEX | SQLITE_OPEN_NOFOLLOW,
                              nullptr) == SQLITE_OK;
    auto exec = [&](const std::string& sql) {
        ok = ok && sqlite3_exec(c.db, sql.c_str(), nullptr, nullptr, nullptr) == SQLITE_OK;
    };
    exec("PRAGMA synchronous=FULL");
    exec("BEGIN IMMEDIATE;" + schema.createSql + ";" + kRescuedTable +
         ";PRAGMA application_id=" + std::to_string(schema.applicationId));
    ok = ok && (rows.empty() || PutBack(c.db, schema, rows));
    if (ok) {
        sqlite3_stmt* q = nullptr;
        ok = sqlite3_prepare_v2(c.db, "INSERT OR IGNORE INTO rescued(file) VALUES(?1)", -1, &q,
                                nullptr) == SQLITE_OK;
        std::vector<std::string> names = DamagedNames(file);
        names.push_back(aside.filename().string());
        for (const std::string& name : names) {
            if (!ok) break;
            sqlite3_bind_text(q, 1, name.c_str(), int(name.size()), SQLITE_TRANSIENT);
            ok = sqlite3_step(q) == SQLITE_DONE;
            sqlite3_reset(q);
        }
        sqlite3_finalize(q);
    }
    exec("COMMIT");
    exec("PRAGMA journal_mode=WAL");
    if (!ok && c.db) *error = sqlite3_errmsg(c.db);
    sqlite3_close_v2(c.db);
    c.db = nullptr;
    // The close folded everything into the main file; its sync and the name's make it last.
    const int fd = open(fresh.c_str(), O_RDONLY | O_NOFOLLOW | O_CLOEXEC);
    ok = ok && fd >= 0 && fsync(fd) == 0;
    if (fd >= 0) close(fd);
    ok = ok && SyncFolder(FolderOf(file), error);
    if (!ok) unlink(fresh.c_str());
    return ok;
}

// A damaged file beside the store that the store was not made from may hold rows the store
// lacks (a rescue cut short by an older version, a file put back by hand): said once.
void TellOfDamagedFiles(sqlite3* db, const fs::path& file, const std::string& what) {
    const std::vector<std::string> found = DamagedNames(file);
    if (found.empty()) return;
    if (sqlite3_exec(db, kRescuedTable, nullptr, nullptr, nullptr) != SQLITE_OK) return;
    for (const std::string& name : found) {
        sqlite3_stmt* q = nullptr;
        if (sqlite3_prepare_v2(db, "INSERT OR IGNORE INTO rescued(file) VALUES(?1)", -1, &q,
                               nullptr) != SQLITE_OK)
            return;
        sqlite3_bind_text(q, 1, name.c_str(), int(name.size()), SQLITE_TRANSIENT);
        const bool isNew = sqlite3_step(q) == SQLITE_DONE && sqlite3_changes(db) == 1;
        sqlite3_finalize(q);
        if (isNew)
            Log::Warning("the " + what + " " + file.string() + " was not made from " +
                         (FolderOf(file) / name).string() +
                         ", which was set aside as damaged: it may hold rows the store lacks");
    }
}

}  // namespace

SqliteDatabase::~SqliteDatabase() { sqlite3_close_v2(db_); }

std::unique_ptr<SqliteDatabase> SqliteDatabase::Open(const fs::path& file, const Schema& schema,
                                                     const Options& options, std::string* error) {
    // SQLite writes through its side files: none of them may lead out of the data folder.
    if (std::string side = SideFileProblem(file); !side.empty()) {
        *error = "cannot open the " + schema.what + " " + file.string() + " for writing: " + side;
        return nullptr;
    }
    if (std::string why; !FinishRescue(file, &why)) {
        *error = "cannot open the " + schema.what + " " + file.string() + ": " + why;
        return nullptr;
    }
    Inspection seen = Inspect(file, schema, true);
    if (seen.state == FileState::Unreadable) {
        *error = "cannot open the " + schema.what + " " + file.string() + ": " + seen.reason;
        return nullptr;
    }
    size_t recoveredRows = 0;
    fs::path movedTo;
    const bool damaged = seen.state == FileState::Damaged;
    if (damaged) {
        // What can still be read goes into a fresh store, which is on disk before the damaged
        // file goes aside: a kill or a power cut anywhere leaves one of the two in place.
        std::vector<std::vector<Row>> recovered;
        if (seen.ours) recovered = ReadWhatIsLeft(file, schema, seen.immutable, &recoveredRows);
        const fs::path aside = AsideName(file);
        std::string why;
        if (!BuildRescue(file, schema, recovered, aside, &why)) {
            *error = "the " + schema.what + " " + file.string() + " is not usable (" + seen.reason +
                     ") and a fresh one cannot be made: " + why;
            return nullptr;
        }
        if (!MoveAsideAs(file, aside, &movedTo, &why) || !SyncFolder(FolderOf(file), &why) ||
            !FinishRescue(file, &why)) {
            *error = "the " + schema.what + " " + file.string() + " is not usable (" + seen.reason +
                     ") and " + why;
            return nullptr;
        }
        seen.state = FileState::Ours;
    }

    if (std::string why; !MakePrivate(file, &why)) {
        *error = "cannot open the " + schema.what + " " + file.string() + " for writing: " + why;
        return nullptr;
    }
    sqlite3* raw = nullptr;
    const int rc = sqlite3_open_v2(
        file.c_str(), &raw,
        SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE | SQLITE_OPEN_NOMUTEX | SQLITE_OPEN_NOFOLLOW,
        nullptr);
    std::unique_ptr<SqliteDatabase> db(new SqliteDatabase(raw, file));
    if (rc != SQLITE_OK || sqlite3_db_readonly(raw, "main") != 0) {
        *error = "cannot open the " + schema.what + " " + file.string() +
                 " for writing: " + (rc != SQLITE_OK && raw ? sqlite3_errmsg(raw) : "read-only");
        return nullptr;
    }
    sqlite3_busy_timeout(raw, kBusyTimeoutMs);
    sqlite3_extended_result_codes(raw, 1);

    std::string text;
    int code = 0;
    bool ok =
        QueryOne(raw, "PRAGMA journal_mode=WAL", &text, &code) &&
        db->Exec(options.fullSync ? "PRAGMA synchronous=FULL" : "PRAGMA synchronous=NORMAL") &&
        db->Exec("PRAGMA journal_size_limit=1048576");
    if (ok && !options.autoCheckpoint) ok = db->Exec("PRAGMA wal_autocheckpoint=0");
    if (ok && seen.state != FileState::Ours) {
        const std::string create = "BEGIN IMMEDIATE;" + schema.createSql +
                                   ";PRAGMA application_id=" + std::to_string(schema.applicationId);
        ok = db->Exec(create.c_str()) && db->Exec("COMMIT");
        if (!ok) db->Exec("ROLLBACK");
    }
    if (damaged) {
        const std::string rows =
            recoveredRows == 1 ? "the 1 row" : "the " + std::to_string(recoveredRows) + " rows";
        Log::Warning("the " + schema.what + " " + file.string() + " is not usable (" + seen.reason +
                     "); kept it as " + movedTo.string() + " and started a fresh one" +
                     (recoveredRows ? " with " + rows + " that could still be read" : ""));
    }
    if (ok) TellOfDamagedFiles(raw, file, schema.what);
    if (!ok) {
        *error = "cannot set up the " + schema.what + " " + file.string() + ": " + db->LastError();
        return nullptr;
    }
    return db;
}

std::unique_ptr<SqliteDatabase> SqliteDatabase::OpenReadOnly(const fs::path& file,
                                                             const Schema& schema,
                                                             std::string* error) {
    const Inspection seen = Inspect(file, schema, false);
    switch (seen.state) {
        case FileState::Missing:
            *error = file.string() + " does not exist";
            return nullptr;
        case FileState::Damaged:
            *error =
                "the " + schema.what + " " + file.string() + " is not usable (" + seen.reason + ")";
            return nullptr;
        case FileState::Unreadable:
            *error = "cannot open the " + schema.what + " " + file.string() + ": " + seen.reason;
            return nullptr;
        case FileState::Empty:
        case FileState::Ours:
            break;
    }
    sqlite3* raw = nullptr;
    const int rc = OpenForReading(file, seen.immutable, &raw);
    std::unique_ptr<SqliteDatabase> db(new SqliteDatabase(raw, file));
    if (rc != SQLITE_OK) {
        *error = "cannot open the " + schema.what + " " + file.string() + ": " +
                 (raw ? sqlite3_errmsg(raw) : "out of memory");
        return nullptr;
    }
    sqlite3_busy_timeout(raw, kBusyTimeoutMs);
    if (seen.state == FileState::Empty) {
        // Nothing in it yet; an in-memory copy of the tables lets the readers run unchanged.
        sqlite3_close_v2(raw);
        raw = nullptr;
        sqlite3_open_v2(":memory:", &raw, SQLITE_OPEN_READWRITE, nullptr);
        db.reset(new SqliteDatabase(raw, file));
        if (!db->Exec(schema.createSql.c_str())) {
            *error = "cannot read the " + schema.what + " " + file.string();
            return nullptr;
        }
    }
    return db;
}

SqliteDatabase::Statement SqliteDatabase::Prepare(std::string_view sql) {
    sqlite3_stmt* stmt = nullptr;
    if (sqlite3_prepare_v3(db_, sql.data(), int(sql.size()), SQLITE_PREPARE_PERSISTENT, &stmt,
                           nullptr) != SQLITE_OK) {
        Log::Warning("the database " + file_.string() + " rejected a statement: " + LastError());
        return Statement();
    }
    return Statement(stmt);
}

void SqliteDatabase::SetBusyTimeout(int milliseconds) { sqlite3_busy_timeout(db_, milliseconds); }

bool SqliteDatabase::LastWasBusy() const {
    const int primary = sqlite3_errcode(db_) & 0xff;
    return primary == SQLITE_BUSY || primary == SQLITE_LOCKED;
}

bool SqliteDatabase::Exec(const char* sql) {
    return sqlite3_exec(db_, sql, nullptr, nullptr, nullptr) == SQLITE_OK;
}

std::unique_ptr<SqliteDatabase> SqliteDatabase::OpenForCheckpoints(const fs::path& file,
                                                                   std::string* error) {
    if (std::string side = SideFileProblem(file); !side.empty()) {
        *error = side;
        return nullptr;
    }
    sqlite3* raw = nullptr;
    const int rc = sqlite3_open_v2(
        file.c_str(), &raw, SQLITE_OPEN_READWRITE | SQLITE_OPEN_NOMUTEX | SQLITE_OPEN_NOFOLLOW,
        nullptr);
    std::unique_ptr<SqliteDatabase> db(new SqliteDatabase(raw, file));
    if (rc != SQLITE_OK) {
        *error = raw ? sqlite3_errmsg(raw) : "out of memory";
        return nullptr;
    }
    sqlite3_busy_timeout(raw, 0);
    sqlite3_extended_result_codes(raw, 1);
    return db;
}

bool SqliteDatabase::Checkpoint(bool restartWal) {
    // A connection learns that the file is in WAL mode from its first read; until then a
    // checkpoint would do nothing.
    std::string text;
    int code = 0;
    if (!walSeen_ && !QueryOne(db_, "PRAGMA schema_version", &text, &code))
        return (code & 0xff) == SQLITE_BUSY;
    walSeen_ = true;
    int logFrames = 0, copied = 0;
    const int rc =
        sqlite3_wal_checkpoint_v2(db_, nullptr, SQLITE_CHECKPOINT_PASSIVE, &logFrames, &copied);
    if (rc != SQLITE_OK) return rc == SQLITE_BUSY;
    // Once everything is copied, the next write starts the WAL over, which syncs its new header
    // and trims the file: milliseconds. One tiny write here pays that now instead of in a frame.
    if (restartWal && logFrames > 0 && copied == logFrames) return Exec("PRAGMA user_version = 1");
    return true;
}

int64_t SqliteDatabase::LastInsertId() const { return sqlite3_last_insert_rowid(db_); }

std::string SqliteDatabase::LastError() const { return db_ ? sqlite3_errmsg(db_) : "no database"; }

SqliteDatabase::Statement& SqliteDatabase::Statement::operator=(Statement&& o) noexcept {
    if (this != &o) {
        sqlite3_finalize(stmt_);
        stmt_ = o.stmt_;
        failed_ = o.failed_;
        o.stmt_ = nullptr;
    }
    return *this;
}

SqliteDatabase::Statement::~Statement() { sqlite3_finalize(stmt_); }

SqliteDatabase::Statement& SqliteDatabase::Statement::Bind(int index, int64_t value) {
    if (stmt_ && sqlite3_bind_int64(stmt_, index, value) != SQLITE_OK) failed_ = true;
    return *this;
}

SqliteDatabase::Statement& SqliteDatabase::Statement::Bind(int index, std::string_view text) {
    // A null pointer would bind SQL NULL; an empty text must stay an empty text.
    const char* data = text.data() ? text.data() : "";
    if (stmt_ &&
        sqlite3_bind_text(stmt_, index, data, int(text.size()), SQLITE_TRANSIENT) != SQLITE_OK) {
        failed_ = true;
    }
    return *this;
}

bool SqliteDatabase::Statement::Step() {
    if (!stmt_ || failed_) {
        failed_ = true;
        return false;
    }
    const int rc = sqlite3_step(stmt_);
    if (rc == SQLITE_ROW) return true;
    if (rc != SQLITE_DONE) failed_ = true;
    return false;
}

bool SqliteDatabase::Statement::Run() {
    while (Step()) {
    }
    const bool ok = !failed_;
    Reset();
    return ok;
}

void SqliteDatabase::Statement::Reset() {
    if (stmt_) {
        sqlite3_reset(stmt_);
        sqlite3_clear_bindings(stmt_);
    }
    failed_ = false;
}

bool SqliteDatabase::Statement::IsInteger(int column) const {
    return sqlite3_column_type(stmt_, column) == SQLITE_INTEGER;
}

bool SqliteDatabase::Statement::IsText(int column) const {
    return sqlite3_column_type(stmt_, column) == SQLITE_TEXT;
}

bool SqliteDatabase::Statement::IsReal(int column) const {
    return sqlite3_column_type(stmt_, column) == SQLITE_FLOAT;
}

bool SqliteDatabase::Statement::IsBlob(int column) const {
    return sqlite3_column_type(stmt_, column) == SQLITE_BLOB;
}

double SqliteDatabase::Statement::Real(int column) const {
    return sqlite3_column_double(stmt_, column);
}

int64_t SqliteDatabase::Statement::Int(int column) const {
    return sqlite3_column_int64(stmt_, column);
}

std::string SqliteDatabase::Statement::Text(int column) const {
    const auto* p = reinterpret_cast<const char*>(sqlite3_column_text(stmt_, column));
    return p ? std::string(p, size_t(sqlite3_column_bytes(stmt_, column))) : std::string();
}

}  // namespace vt
