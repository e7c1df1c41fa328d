#include "platform/device/LocalAnalytics.h"

#include <nlohmann/json.hpp>

#include "platform/core/Log.h"
#include "platform/device/DataFolder.h"
#include "platform/device/LocalTime.h"
#include "platform/device/SqliteDatabase.h"

namespace vt {
namespace fs = std::filesystem;

namespace {
const SqliteDatabase::Schema& OutboxSchema() {
    static const SqliteDatabase::Schema schema{
        .what = "analytics outbox",
        .applicationId = 0x56544146,  // "VTAF"
        .createSql =
            "CREATE TABLE IF NOT EXISTS events(id INTEGER PRIMARY KEY, name TEXT NOT NULL, "
            "params TEXT NOT NULL, time TEXT NOT NULL)",
        .tables = {{"events", {"id", "name", "params", "time"}}},
    };
    return schema;
}

std::string ParamsJson(const std::map<std::string, int32_t>& params) {
    return nlohmann::json(params).dump(-1, ' ', false, nlohmann::json::error_handler_t::replace);
}
}  // namespace

fs::path AnalyticsFile(const fs::path& dataFolder) { return dataFolder / "analytics.db"; }

std::string AnalyticsEventJson(const AnalyticsEvent& e) {
    nlohmann::ordered_json j;
    j["name"] = e.name;
    j["params"] = e.params;
    j["time"] = e.time;
    return j.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace);
}

LocalAnalytics::LocalAnalytics(fs::path dataFolder, Clock clock)
    : folder_(std::move(dataFolder)), clock_(std::move(clock)) {}

LocalAnalytics::~LocalAnalytics() { Flush(); }

void LocalAnalytics::Report(const std::string& name, const std::map<std::string, int32_t>& params) {
    AnalyticsEvent event{.name = name, .params = params, .time = FormatLocalTime(clock_())};
    reported_.push_back(event);
    buffer_.push_back(std::move(event));
    if (buffer_.size() >= kBatch) Flush();
    if (buffer_.size() > kMaxBuffered) {
        buffer_.erase(buffer_.begin(), buffer_.begin() + (buffer_.size() - kMaxBuffered));
    }
}

bool LocalAnalytics::OpenOutbox() {
    if (db_) return true;
    std::string error;
    if (PrepareDataFolder(folder_, &error)) {
        db_ = SqliteDatabase::Open(AnalyticsFile(folder_), OutboxSchema(),
                                   {.fullSync = true, .autoCheckpoint = true}, &error);
    }
    if (!db_ && !failing_) {
        Log::Warning(error + "; analytics events stay in memory");
        failing_ = true;
    }
    return db_ != nullptr;
}

void LocalAnalytics::Flush() {
    if (buffer_.empty() || !OpenOutbox()) return;
    SqliteDatabase::Statement insert =
        db_->Prepare("INSERT INTO events(name, params, time) VALUES(?1, ?2, ?3)");
    bool ok = insert && db_->Exec("BEGIN IMMEDIATE");
    for (size_t i = 0; ok && i < buffer_.size(); ++i) {
        const AnalyticsEvent& e = buffer_[i];
        ok = insert.Bind(1, e.name).Bind(2, ParamsJson(e.params)).Bind(3, e.time).Run();
    }
    ok = ok && db_->Exec("COMMIT");
    if (!ok) {
        const std::string error = db_->LastError();
        db_->Exec("ROLLBACK");
        if (!failing_) {
            Log::Warning("cannot write the analytics outbox " + db_->file().string() + ": " +
                         error + "; events stay in memory");
        }
        failing_ = true;
        return;
    }
    buffer_.clear();
    failing_ = false;
}

bool LocalAnalytics::ReadOutbox(const fs::path& dataFolder, std::vector<AnalyticsEvent>* events,
                                std::string* error) {
    events->clear();
    std::error_code ec;
    if (!fs::exists(AnalyticsFile(dataFolder), ec)) return true;
    auto db = SqliteDatabase::OpenReadOnly(AnalyticsFile(dataFolder), OutboxSchema(), error);
    if (!db) return false;
    SqliteDatabase::Statement all =
        db->Prepare("SELECT name, params, time FROM events ORDER BY id");
    if (!all) {
        *error = "cannot read the analytics outbox: " + db->LastError();
        return false;
    }
    while (all.Step()) {
        AnalyticsEvent e{.name = all.Text(0), .params = {}, .time = all.Text(2)};
        const auto params = nlohmann::json::parse(all.Text(1), nullptr, false);
        if (params.is_object()) {
            for (const auto& [k, v] : params.items()) {
                if (v.is_number_integer()) e.params[k] = v.get<int32_t>();
            }
        }
        events->push_back(std::move(e));
    }
    if (all.Failed()) {
        *error = "cannot read the analytics outbox: " + db->LastError();
        return false;
    }
    return true;
}

}  // namespace vt
