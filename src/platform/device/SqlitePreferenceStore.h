#pragma once
// The preference store on SQLite: one durable write per set, or per batch (WAL, synchronous=
// NORMAL: a killed process loses no completed write), checkpoints only when asked. Each commit
// is then synced on the store's own thread, so that a power cut loses nothing older than one
// disk sync while no frame waits for the disk. Reads are
// served from memory, loaded once at open, so a get never touches the disk. A write never
// waits for a lock: when another program holds the file (or the disk is full) the change stays
// in memory, newest value per key, and SavePending tries again between frames.
#include <atomic>
#include <filesystem>
#include <memory>
#include <set>
#include <string>

#include "platform/device/PreferenceStore.h"

namespace vt {

class DiskWorker;
class SqliteDatabase;
struct SyncedWal;

class SqlitePreferenceStore : public PreferenceStore {
public:
    ~SqlitePreferenceStore() override;

    // Opens or creates the store file; a file that is not a usable store is kept aside (see
    // SqliteDatabase::Open). Null with *error when it cannot be opened for writing.
    [[nodiscard]] static std::unique_ptr<SqlitePreferenceStore> Open(
        const std::filesystem::path& file, std::string* error);
    // Reads an existing store without changing anything on disk; sets stay in memory.
    [[nodiscard]] static std::unique_ptr<SqlitePreferenceStore> OpenReadOnly(
        const std::filesystem::path& file, std::string* error);

    bool HasKey(std::string_view key) override;
    int32_t GetInt(std::string_view key) override;
    void SetInt(std::string_view key, int32_t value) override;
    std::string GetString(std::string_view key) override;
    void SetString(std::string_view key, std::string_view value) override;
    void Checkpoint() override;
    void CheckpointInBackground() override;
    // Returns once a checkpoint or a sync started in the background is done.
    void WaitForCheckpoint();
    std::map<std::string, Value> All() override;
    void BeginBatch() override { ++batchDepth_; }
    void EndBatch() override;
    void SavePending() override;
    std::string UnsavedReport() override;
    std::optional<Value> Find(std::string_view key) override;

    // Keys whose latest value is not stored yet.
    size_t Unsaved() const { return unsaved_.size(); }

private:
    struct Statements;
    SqlitePreferenceStore(std::unique_ptr<SqliteDatabase> db, bool writable);
    bool Load();
    void Set(std::string_view key, Value value);
    // Stores every unsaved key in one transaction; on failure nothing is stored and all stay.
    bool SaveUnsaved();
    // Hands the sync of what is committed to the store's thread (one waits there at most).
    void SyncInBackground();
    DiskWorker& Worker();

    std::unique_ptr<SqliteDatabase> db_;
    // The background checkpoints' connection and thread, made at the first; they close before
    // db_, so that its close, the last, folds the WAL in and removes it.
    std::unique_ptr<SqliteDatabase> checkpointDb_;
    std::unique_ptr<DiskWorker> worker_;
    std::unique_ptr<Statements> st_;
    std::atomic<bool> syncQueued_{false}, checkpointQueued_{false};
    std::unique_ptr<SyncedWal> walSynced_;  // the store's thread's own
    std::atomic<bool> syncFailed_{false};
    bool writable_;
    std::map<std::string, Value, std::less<>> values_;
    std::set<std::string, std::less<>> unsaved_;
    int batchDepth_ = 0;
    bool waiting_ = false;  // a save failed: sets leave the retry to SavePending
    bool warned_ = false;
    std::string lastFailure_;
};

// The store file inside the data folder.
std::filesystem::path PreferenceFile(const std::filesystem::path& dataFolder);

// The game's store: the SQLite store in the data folder (created 0700 when missing). The old
// file is read first, without creating anything beside it; when the folder or the file then
// cannot be written: one error line, and a MemoryPreferenceStore for the session holding what
// was read, whose changes are named at quit.
std::unique_ptr<PreferenceStore> OpenPreferenceStore(const std::filesystem::path& dataFolder);

}  // namespace vt
