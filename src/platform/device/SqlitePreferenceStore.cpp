#include "platform/device/SqlitePreferenceStore.h"

#include <limits>

#include "platform/core/Log.h"
#include "platform/device/DataFolder.h"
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

struct SqlitePreferenceStore::Statements {
    SqliteDatabase::Statement upsert;
};

SqlitePreferenceStore::SqlitePreferenceStore(std::unique_ptr<SqliteDatabase> db, bool writable)
    : db_(std::move(db)), st_(std::make_unique<Statements>()), writable_(writable) {}

SqlitePreferenceStore::~SqlitePreferenceStore() = default;

std::unique_ptr<SqlitePreferenceStore> SqlitePreferenceStore::Open(const fs::path& file,
                                                                   std::string* error) {
    auto db = SqliteDatabase::Open(file, PrefsSchema(),
                                   {.fullSync = false, .autoCheckpoint = false}, error);
    if (!db) return nullptr;
    std::unique_ptr<SqlitePreferenceStore> store(new SqlitePreferenceStore(std::move(db), true));
    store->st_->upsert = store->db_->Prepare(
        "INSERT INTO prefs(key, value) VALUES(?1, ?2) "
        "ON CONFLICT(key) DO UPDATE SET value = excluded.value");
    if (!store->st_->upsert || !store->Load()) {
        *error =
            "cannot read the preference store " + file.string() + ": " + store->db_->LastError();
        return nullptr;
    }
    return store;
}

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
                continue;  // not written by us; a 32-bit reader has no safe value for it
            }
            v.i = int32_t(i);
        } else if (all.IsText(1)) {
            v.isInt = false;
            v.s = all.Text(1);
        } else {
            continue;
        }
        values_.insert_or_assign(all.Text(0), std::move(v));
    }
    return !all.Failed();
}

bool SqlitePreferenceStore::HasKey(std::string_view key) {
    return values_.find(key) != values_.end();
}

int32_t SqlitePreferenceStore::GetInt(std::string_view key) {
    const auto it = values_.find(key);
    return it != values_.end() && it->second.isInt ? it->second.i : 0;
}

std::string SqlitePreferenceStore::GetString(std::string_view key) {
    const auto it = values_.find(key);
    return it != values_.end() && !it->second.isInt ? it->second.s : std::string();
}

void SqlitePreferenceStore::SetInt(std::string_view key, int32_t value) {
    Set(key, Value{.isInt = true, .i = value, .s = {}});
}

void SqlitePreferenceStore::SetString(std::string_view key, std::string_view value) {
    Set(key, Value{.isInt = false, .i = 0, .s = std::string(value)});
}

std::map<std::string, PreferenceStore::Value> SqlitePreferenceStore::All() {
    return {values_.begin(), values_.end()};
}

bool SqlitePreferenceStore::Save(const std::string& key, const Value& value) {
    auto& upsert = st_->upsert.Bind(1, key);
    if (value.isInt) {
        upsert.Bind(2, int64_t{value.i});
    } else {
        upsert.Bind(2, value.s);
    }
    return upsert.Run();
}

void SqlitePreferenceStore::Set(std::string_view key, Value value) {
    auto it = values_.find(key);
    if (it == values_.end()) it = values_.emplace(std::string(key), Value{}).first;
    it->second = std::move(value);
    if (!writable_) {
        if (unsaved_.empty()) {
            Log::Warning("the preference store " + db_->file().string() +
                         " was opened read-only; changes last until the game closes");
        }
        unsaved_.insert(it->first);
        return;
    }
    if (!Save(it->first, it->second)) {
        // The game goes on with the value in memory; every later set tries again.
        if (unsaved_.empty()) {
            Log::Warning("cannot save to the preference store " + db_->file().string() + ": " +
                         db_->LastError() + "; keeping changes in memory and retrying");
        }
        unsaved_.insert(it->first);
        return;
    }
    unsaved_.erase(it->first);
    for (auto u = unsaved_.begin(); u != unsaved_.end();) {
        if (!Save(*u, values_.find(*u)->second)) return;
        u = unsaved_.erase(u);
    }
}

void SqlitePreferenceStore::Checkpoint() {
    if (writable_ && !db_->Checkpoint()) {
        Log::Debug("checkpoint of " + db_->file().string() + " failed: " + db_->LastError());
    }
}

fs::path PreferenceFile(const fs::path& dataFolder) { return dataFolder / "prefs.db"; }

std::unique_ptr<PreferenceStore> OpenPreferenceStore(const fs::path& dataFolder) {
    std::string error;
    if (PrepareDataFolder(dataFolder, &error)) {
        if (auto store = SqlitePreferenceStore::Open(PreferenceFile(dataFolder), &error))
            return store;
    }
    auto memory = std::make_unique<MemoryPreferenceStore>();
    std::string readError;
    if (auto old = SqlitePreferenceStore::OpenReadOnly(PreferenceFile(dataFolder), &readError)) {
        for (const auto& [key, value] : old->All()) {
            if (value.isInt) {
                memory->SetInt(key, value.i);
            } else {
                memory->SetString(key, value.s);
            }
        }
        memory->writes = 0;
    }
    Log::Error(error + "; progress and settings are kept for this session only");
    return memory;
}

}  // namespace vt
