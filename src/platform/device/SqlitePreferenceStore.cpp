#include "platform/device/SqlitePreferenceStore.h"

#include <charconv>
#include <limits>

#include "platform/core/Log.h"
#include "platform/core/NumberText.h"
#include "platform/device/DataFolder.h"
#include "platform/device/DiskWorker.h"
#include "platform/device/SqliteDatabase.h"

namespace vt {
namespace fs = std::filesystem;

namespace {

const SqliteDatabase::Schema& PrefsSchema() {
    // The value column has no declared type, so SQLite keeps each value's own type: an int
    // stays an int and the text "12" stays text.
    static const SqliteDatabase::Schema schema{
        .what = "preference store",
        .applicationId = 0x56545046,  // "VTPF"
        .createSql =
            "CREATE TABLE IF NOT EXISTS prefs(key TEXT PRIMARY KEY NOT NULL, value) "
            "WITHOUT ROWID",
        .tables = {{"prefs", {"key", "value"}}},
    };
    return schema;
}
}  // namespace

// Prepared once in Open and reused by each save; a read-only store leaves them empty. They belong
// to the connection, and st_ is declared after db_ so that they are destroyed before it closes.
struct SqlitePreferenceStore::Statements {
    SqliteDatabase::Statement upsert, begin, commit;
};

namespace {
// At quit nothing waits on the store, so a lock gets a moment to go away: long enough to ride
// out `prefs set` or the deliver command touching the same file.
constexpr int kQuitWaitMs = 1000;
}  // namespace

SqlitePreferenceStore::SqlitePreferenceStore(std::unique_ptr<SqliteDatabase> db, bool writable)
    : db_(std::move(db)),
      st_(std::make_unique<Statements>()),
      walSynced_(std::make_unique<SyncedWal>()),
      writable_(writable) {}

SqlitePreferenceStore::~SqlitePreferenceStore() {
    // The worker's job uses this object and checkpointDb_, so the thread has to be gone before
    // either is torn down.
    worker_.reset();  // a checkpoint still running ends first
    checkpointDb_.reset();
}

std::unique_ptr<SqlitePreferenceStore> SqlitePreferenceStore::Open(const fs::path& file,
                                                                   std::string* error) {
    auto db = SqliteDatabase::Open(file, PrefsSchema(),
                                   {.fullSync = false, .autoCheckpoint = false}, error);
    if (!db) return nullptr;
    std::unique_ptr<SqlitePreferenceStore> store(new SqlitePreferenceStore(std::move(db), true));
    Statements& st = *store->st_;
    // The conflict clause relies on key being the primary key: a new key is inserted, a known one
    // has its value replaced by the one just bound.
    st.upsert = store->db_->Prepare(
        "INSERT INTO prefs(key, value) VALUES(?1, ?2) "
        "ON CONFLICT(key) DO UPDATE SET value = excluded.value");
    // IMMEDIATE takes the write lock at the start, so another program's lock shows up here, before
    // any upsert of the batch has run.
    st.begin = store->db_->Prepare("BEGIN IMMEDIATE");
    st.commit = store->db_->Prepare("COMMIT");
    if (!st.upsert || !st.begin || !st.commit || !store->Load()) {
        *error =
            "cannot read the preference store " + file.string() + ": " + store->db_->LastError();
        return nullptr;
    }
    store->db_->SetBusyTimeout(0);  // sets run inside frames
    return store;
}

// Prepares no write statements. With writable_ false, Set and the save paths stop before they
// would touch st_.
std::unique_ptr<SqlitePreferenceStore> SqlitePreferenceStore::OpenReadOnly(const fs::path& file,
                                                                           std::string* error) {
    auto db = SqliteDatabase::OpenReadOnly(file, PrefsSchema(), error);
    if (!db) return nullptr;
    std::unique_ptr<SqlitePreferenceStore> store(new SqlitePreferenceStore(std::move(db), false));
    if (!store->Load()) {
        *error =
            "cannot read the preference store " + file.string() + ": " + store->db_->LastError();
        return nullptr;
    }
    return store;
}

bool SqlitePreferenceStore::Load() {
    SqliteDatabase::Statement all = db_->Prepare("SELECT key, value FROM prefs");
    if (!all) return false;
    while (all.Step()) {
        Value v;
        if (all.IsInteger(1)) {
            const int64_t i = all.Int(1);
            if (i < std::numeric_limits<int32_t>::min() ||
                i > std::numeric_limits<int32_t>::max()) {
                // Not written by us: kept whole for the loaders to judge.
                v = Value{
                    .isInt = false, .i = 0, .s = std::to_string(i), .other = Value::Other::Integer};
            } else {
                v.i = int32_t(i);
            }
        } else if (all.IsText(1)) {
            v.isInt = false;
            v.s = all.Text(1);
        } else if (all.IsReal(1)) {
            v = Value{.isInt = false,
                      .i = 0,
                      .s = ShortestText(all.Real(1)),
                      .other = Value::Other::Real};
        } else if (all.IsBlob(1)) {
            v = Value{.isInt = false, .i = 0, .s = all.Text(1), .other = Value::Other::Blob};
        } else {
            v = Value{.isInt = false, .i = 0, .s = {}, .other = Value::Other::Null};
        }
        values_.insert_or_assign(all.Text(0), std::move(v));
    }
    return !all.Failed();
}

bool SqlitePreferenceStore::HasKey(std::string_view key) {
    return values_.find(key) != values_.end();
}

// A missing key and a value of another type both give 0; HasKey or Find tells them apart from a
// stored 0.
int32_t SqlitePreferenceStore::GetInt(std::string_view key) {
    const auto it = values_.find(key);
    return it != values_.end() && it->second.isInt ? it->second.i : 0;
}

std::string SqlitePreferenceStore::GetString(std::string_view key) {
    const auto it = values_.find(key);
    return it != values_.end() && !it->second.isInt && it->second.other == Value::Other::None
               ? it->second.s
               : std::string();
}

// Hands out a copy, including the values of foreign types that the typed getters hide.
std::optional<PreferenceStore::Value> SqlitePreferenceStore::Find(std::string_view key) {
    const auto it = values_.find(key);
    if (it == values_.end()) return std::nullopt;
    return it->second;
}

void SqlitePreferenceStore::SetInt(std::string_view key, int32_t value) {
    Set(key, Value{.isInt = true, .i = value, .s = {}});
}

void SqlitePreferenceStore::SetString(std::string_view key, std::string_view value) {
    Set(key, Value{.isInt = false, .i = 0, .s = std::string(value)});
}

// Built from a range because values_ has a transparent comparator and is therefore a different map
// type from the result.
std::map<std::string, PreferenceStore::Value> SqlitePreferenceStore::All() {
    return {values_.begin(), values_.end()};
}

// Memory changes before any save is tried, so the next get sees the new value even if the disk
// refuses it. unsaved_ holds keys, not values: setting one key to 1, 2 and 3 in a batch leads to a
// single upsert of 3. Each key in unsaved_ has an entry in values_, which the saving code relies
// on when it dereferences find.
void SqlitePreferenceStore::Set(std::string_view key, Value value) {
    auto it = values_.find(key);
    if (it == values_.end()) it = values_.emplace(std::string(key), Value{}).first;
    it->second = std::move(value);
    unsaved_.insert(it->first);
    // A read-only store still records the key as unsaved, so UnsavedReport can name it at quit.
    // The warning is logged once per store.
    if (!writable_) {
        if (!warned_) {
            Log::Warning("the preference store " + db_->file().string() +
                         " was opened read-only; changes last until the game closes");
        }
        warned_ = true;
        return;
    }
    // After a failure each set would run into the same lock again, so the retry is left to
    // SavePending.
    if (batchDepth_ == 0 && !waiting_) SaveUnsaved();
}

// Batches nest: going from depth 2 to 1 saves nothing, from 1 to 0 saves all. A call without a
// matching BeginBatch is ignored and cannot push the depth below zero.
void SqlitePreferenceStore::EndBatch() {
    if (batchDepth_ > 0 && --batchDepth_ == 0 && writable_ && !waiting_) SaveUnsaved();
}

// Does not look at waiting_, because this is the retry that a failed save waits for. An open batch
// is left alone so that it is still stored as a whole.
void SqlitePreferenceStore::SavePending() {
    if (writable_ && batchDepth_ == 0 && !unsaved_.empty()) SaveUnsaved();
}

bool SqlitePreferenceStore::SaveUnsaved() {
    if (unsaved_.empty()) return true;
    // One key is one autocommit upsert; more go in one transaction.
    const bool several = unsaved_.size() > 1;
    bool ok = !several || st_->begin.Run();
    for (auto k = unsaved_.begin(); ok && k != unsaved_.end(); ++k) {
        const Value& v = values_.find(*k)->second;
        auto& upsert = st_->upsert.Bind(1, *k);
        if (v.isInt) {
            upsert.Bind(2, int64_t{v.i});
        } else {
            upsert.Bind(2, v.s);
        }
        ok = upsert.Run();
    }
    if (ok && several) ok = st_->commit.Run();
    if (!ok) {
        lastFailure_ = db_->LastWasBusy() ? "another program holds it locked" : db_->LastError();
        if (several) db_->Exec("ROLLBACK");
        if (!warned_) {
            std::string keys;
            for (const std::string& k : unsaved_) keys += (keys.empty() ? "" : ", ") + k;
            Log::Warning("cannot save to the preference store " + db_->file().string() + " (" +
                         lastFailure_ + "); keeping " + keys +
                         " in memory and trying again between frames");
        }
        warned_ = waiting_ = true;
        return false;
    }
    if (waiting_) {
        Log::Debug("saved the " + std::to_string(unsaved_.size()) + " changes that waited for " +
                   db_->file().string());
    }
    unsaved_.clear();
    waiting_ = false;
    SyncInBackground();
    return true;
}

DiskWorker& SqlitePreferenceStore::Worker() {
    if (!worker_) worker_ = std::make_unique<DiskWorker>();
    return *worker_;
}

void SqlitePreferenceStore::SyncInBackground() {
#ifdef __EMSCRIPTEN__
    DataFolderChanged();  // the page keeps the folder in memory and copies it once the frame ends
#else
    // A sync still waiting to start covers this commit too.
    if (syncQueued_.exchange(true)) return;
    Worker().Post([this] {
        syncQueued_ = false;
        std::string error;
        if (!SyncCommits(db_->file(), walSynced_.get(), &error) && !syncFailed_.exchange(true))
            Log::Warning(error + "; a power cut could lose the latest changes");
    });
#endif
}

std::string SqlitePreferenceStore::UnsavedReport() {
    if (writable_ && batchDepth_ == 0 && !unsaved_.empty()) {
        db_->SetBusyTimeout(kQuitWaitMs);
        SaveUnsaved();
        db_->SetBusyTimeout(0);
    }
    if (unsaved_.empty()) return "";
    std::map<std::string, Value> lost;
    for (const std::string& k : unsaved_) lost.emplace(k, values_.find(k)->second);
    return UnsavedLine(
        writable_ ? "the preference store " + db_->file().string() + ": " + lastFailure_
                  : "the preference store " + db_->file().string() + " was opened read-only",
        lost);
}

// Waits for the worker first so that two checkpoints do not overlap, then saves, so that waiting
// changes are in the WAL when it is copied.
void SqlitePreferenceStore::Checkpoint() {
    WaitForCheckpoint();
    SavePending();
    if (writable_ && !db_->Checkpoint()) {
        Log::Debug("checkpoint of " + db_->file().string() + " failed: " + db_->LastError());
    }
}

void SqlitePreferenceStore::CheckpointInBackground() {
#ifdef __EMSCRIPTEN__
    Checkpoint();  // one thread: done in place, before the page saves the folder
#else
    SavePending();
    if (!writable_) return;
    Worker().WriteLog();
    // One still waiting or running takes what is there by its end.
    if (checkpointQueued_.exchange(true)) return;
    // The thread has a connection of its own and copies without restarting the WAL: a restart
    // is a write, and a write there could meet a set here, which must never find the file busy.
    // This connection's next write restarts the WAL.
    worker_->Post([this] {
        std::string error;
        if (!checkpointDb_) checkpointDb_ = SqliteDatabase::OpenForCheckpoints(db_->file(), &error);
        if (!checkpointDb_)
            Log::Debug("no background checkpoint of " + db_->file().string() + ": " + error);
        else if (!checkpointDb_->Checkpoint(false))
            Log::Debug("checkpoint of " + db_->file().string() +
                       " failed: " + checkpointDb_->LastError());
        checkpointQueued_ = false;
    });
#endif
}

void SqlitePreferenceStore::WaitForCheckpoint() {
    if (!worker_) return;
    worker_->Wait();
    worker_->WriteLog();
}

fs::path PreferenceFile(const fs::path& dataFolder) { return dataFolder / "prefs.db"; }

std::unique_ptr<PreferenceStore> OpenPreferenceStore(const fs::path& dataFolder) {
    // What the player has, read before anything can create a file beside the store: on a full
    // disk or beside another program's lock, opening it for writing fails and this is the
    // session's only copy of the balance.
    std::map<std::string, PreferenceStore::Value> stored;
    std::string readError;
    bool read = false;
    // The reading store lives only inside this if, so its connection is closed before the file is
    // opened for writing below.
    if (auto old = SqlitePreferenceStore::OpenReadOnly(PreferenceFile(dataFolder), &readError)) {
        stored = old->All();
        read = true;
    }
    std::string error;
    if (PrepareDataFolder(dataFolder, &error)) {
        if (auto store = SqlitePreferenceStore::Open(PreferenceFile(dataFolder), &error))
            return store;
    }
    auto memory = std::make_unique<MemoryPreferenceStore>();
    for (const auto& [key, value] : stored) memory->Put(key, value);
    memory->writes = 0;
    memory->SessionOnly(error);
    // With an error code exists returns false on failure and does not throw, so a folder that
    // cannot be examined ends in the last message.
    std::error_code ec;
    if (read) {
        error += "; playing from the values it holds, and changes are kept for this session only";
    } else if (fs::exists(PreferenceFile(dataFolder), ec)) {
        error += "; it could not be read either (" + readError +
                 "), so the session starts afresh and changes are kept for it only";
    } else {
        error += "; progress and settings are kept for this session only";
    }
    Log::Error(error);
    return memory;
}

}  // namespace vt
