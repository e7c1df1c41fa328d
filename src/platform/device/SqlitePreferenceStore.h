#pragma once
// The preference store on SQLite: one durable autocommit upsert per set (WAL, synchronous=
// NORMAL: a killed process loses no completed write), checkpoints only when asked. Reads are
// served from memory, loaded once at open, so a get never touches the disk.
#include <filesystem>
#include <memory>
#include <set>
#include <string>

#include "platform/device/PreferenceStore.h"

namespace vt {

class SqliteDatabase;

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
    std::map<std::string, Value> All() override;

    // Keys whose latest value could not be saved yet (retried with every later set).
    size_t Unsaved() const { return unsaved_.size(); }

private:
    struct Statements;
    SqlitePreferenceStore(std::unique_ptr<SqliteDatabase> db, bool writable);
    bool Load();
    void Set(std::string_view key, Value value);
    bool Save(const std::string& key, const Value& value);

    std::unique_ptr<SqliteDatabase> db_;
    std::unique_ptr<Statements> st_;
    bool writable_;
    std::map<std::string, Value, std::less<>> values_;
    std::set<std::string, std::less<>> unsaved_;
};

// The store file inside the data folder.
std::filesystem::path PreferenceFile(const std::filesystem::path& dataFolder);

// The game's store: the SQLite store in the data folder (created 0700 when missing). When the
// folder or the file cannot be written: one error line, and a MemoryPreferenceStore for the
// session, holding what could still be read from the old file.
std::unique_ptr<PreferenceStore> OpenPreferenceStore(const std::filesystem::path& dataFolder);

}  // namespace vt
