#pragma once
// A store that tells standard error about every write of the coin balance, before and after
// it reaches the store underneath: "coin-write V" then "coin-written V" (inside a batch, when
// the batch ends). A test that kills the
// game at a random moment then knows which value the store must hold. Debugging aid, switched
// on with --log-coin-writes.
#include <memory>
#include <optional>
#include <string>

#include "platform/device/PreferenceStore.h"

namespace vt::bot {

class CoinWriteLog : public PreferenceStore {
public:
    explicit CoinWriteLog(std::unique_ptr<PreferenceStore> inner) : inner_(std::move(inner)) {}

    bool HasKey(std::string_view key) override { return inner_->HasKey(key); }
    int32_t GetInt(std::string_view key) override { return inner_->GetInt(key); }
    void SetInt(std::string_view key, int32_t value) override { inner_->SetInt(key, value); }
    std::string GetString(std::string_view key) override { return inner_->GetString(key); }
    void SetString(std::string_view key, std::string_view value) override;
    void Checkpoint() override { inner_->Checkpoint(); }
    void CheckpointInBackground() override { inner_->CheckpointInBackground(); }
    void BeginBatch() override {
        ++depth_;
        inner_->BeginBatch();
    }
    void EndBatch() override;
    void SavePending() override { inner_->SavePending(); }
    std::string UnsavedReport() override { return inner_->UnsavedReport(); }
    std::map<std::string, Value> All() override { return inner_->All(); }
    std::optional<Value> Find(std::string_view key) override { return inner_->Find(key); }

    // Puts a logging store over the game's, on the same data folder.
    static void Install(const std::optional<std::string>& dataDir);

private:
    std::unique_ptr<PreferenceStore> inner_;
    int depth_ = 0;
    std::optional<std::string> inBatch_;  // a balance set in a batch is written when it ends
};

}  // namespace vt::bot
