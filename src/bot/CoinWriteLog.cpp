#include "bot/CoinWriteLog.h"

#include <unistd.h>

#include <string>

#include "kinds/StoredKeys.h"
#include "platform/device/DataFolder.h"
#include "platform/device/Device.h"
#include "platform/device/SqlitePreferenceStore.h"

namespace vt::bot {
namespace {

// One write(2) per line, unbuffered, so that a line is out before a kill can come.
void Say(const char* what, std::string_view value) {
    std::string line = std::string(what) + " " + std::string(value) + "\n";
    [[maybe_unused]] ssize_t n = ::write(STDERR_FILENO, line.data(), line.size());
}

}  // namespace

void CoinWriteLog::SetString(std::string_view key, std::string_view value) {
    if (key != StoredKeys::coin.name) {
        inner_->SetString(key, value);
        return;
    }
    Say("coin-write", value);
    inner_->SetString(key, value);
    if (depth_ > 0) {
        inBatch_ = std::string(value);
        return;
    }
    Say("coin-written", value);
}

void CoinWriteLog::EndBatch() {
    inner_->EndBatch();
    if (depth_ > 0 && --depth_ == 0 && inBatch_) {
        Say("coin-written", *inBatch_);
        inBatch_.reset();
    }
}

void CoinWriteLog::Install(const std::optional<std::string>& dataDir) {
    // A second connection to the same file, which then replaces the game's: SQLite serialises
    // the two, and every write so far is already in the file.
    std::string error;
    const std::optional<std::filesystem::path> folder = ResolveDataFolder(dataDir, &error);
    if (!folder) return;  // the game refused to start then
    Device::SetPrefs(std::make_unique<CoinWriteLog>(OpenPreferenceStore(*folder)));
}

}  // namespace vt::bot
