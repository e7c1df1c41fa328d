// libFuzzer target: a real store file built from the fuzz bytes (any key, any SQLite storage
// type, texts up to a few hundred thousand characters), opened the way the game opens it, then
// the game's load steps on it as a scene start runs them: the game manager (balance, tutorial
// counter), the twenty progression records, the HUD's set-up and the settings loaders 0.1 s
// later, the spawner's game counter. Then every purchase is tried and the scene restarts, so the
// loaders read back what the game itself stored. Whatever the file holds, nothing may crash,
// every amount the game writes must be whole-number text, and an amount the loads could not
// read must still be stored as it was until a purchase changes it.
//
// Bytes: records of [key][type][payload]. key: a byte choosing one of the 87 keys (or, past
// them, a made-up one). type % 6: 0 an INTEGER (8 bytes, little-endian); 1 a REAL (8 bytes, its
// bit pattern); 2 a TEXT (2-byte length, then that many bytes); 3 a BLOB (1-byte length, then
// the bytes); 4 NULL; 5 a long number as TEXT (2-byte count x 4 digits of one repeated byte
// pattern, with a sign or blanks chosen by the type's high bits).
#include <sqlite3.h>
#include <stdlib.h>
#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <filesystem>
#include <map>
#include <string>

#include "actors/herd/AnimalGenerator.h"
#include "kinds/StoredKeys.h"
#include "platform/audio/AudioSystem.h"
#include "platform/core/Log.h"
#include "platform/core/Random.h"
#include "platform/core/Statics.h"
#include "platform/core/Time.h"
#include "platform/core/World.h"
#include "platform/device/Device.h"
#include "platform/device/SqlitePreferenceStore.h"
#include "platform/input/Input.h"
#include "platform/math/BigInteger.h"
#include "platform/ui/Ui.h"
#include "progression/ModelRecords.h"
#include "session/game/GameManager.h"
#include "session/presentation/AudioManager.h"
#include "session/presentation/UIManager.h"

namespace {
namespace fs = std::filesystem;

fs::path folder;

uint64_t Little(const uint8_t* p, size_t n) {
    uint64_t v = 0;
    for (size_t i = 0; i < n; ++i) v |= uint64_t(p[i]) << (8 * i);
    return v;
}

// The store file as another program could have left it: the game's own schema (made by
// opening it once), then rows of whatever type the bytes say.
void WriteStore(const uint8_t* data, size_t size) {
    std::error_code ec;
    fs::remove_all(folder, ec);
    fs::create_directories(folder, ec);
    {
        std::string error;
        if (!vt::SqlitePreferenceStore::Open(vt::PreferenceFile(folder), &error)) __builtin_trap();
    }
    sqlite3* db = nullptr;
    if (sqlite3_open(vt::PreferenceFile(folder).c_str(), &db) != SQLITE_OK) __builtin_trap();
    sqlite3_exec(db, "BEGIN", nullptr, nullptr, nullptr);
    sqlite3_stmt* put = nullptr;
    sqlite3_prepare_v2(db, "INSERT OR REPLACE INTO prefs(key, value) VALUES(?1, ?2)", -1, &put,
                       nullptr);
    size_t i = 0;
    while (i + 2 <= size) {
        const uint8_t k = data[i++], type = data[i++];
        const std::string key = k < vt::StoredKeys::names.size()
                                    ? std::string(vt::StoredKeys::names[k])
                                    : "unknown" + std::to_string(k);
        sqlite3_bind_text(put, 1, key.data(), int(key.size()), SQLITE_TRANSIENT);
        switch (type % 6) {
            case 0:
            case 1: {
                if (i + 8 > size) goto done;
                const uint64_t bits = Little(data + i, 8);
                i += 8;
                if (type % 6 == 0) {
                    sqlite3_bind_int64(put, 2, int64_t(bits));
                } else {
                    double d;
                    std::memcpy(&d, &bits, sizeof d);
                    sqlite3_bind_double(put, 2, d);
                }
                break;
            }
            case 2:
            case 3: {
                const size_t width = type % 6 == 2 ? 2 : 1;
                if (i + width > size) goto done;
                size_t length = size_t(Little(data + i, width));
                i += width;
                if (i + length > size) length = size - i;
                if (type % 6 == 2) {
                    sqlite3_bind_text(put, 2, reinterpret_cast<const char*>(data + i), int(length),
                                      SQLITE_TRANSIENT);
                } else {
                    sqlite3_bind_blob(put, 2, data + i, int(length), SQLITE_TRANSIENT);
                }
                i += length;
                break;
            }
            case 4:
                sqlite3_bind_null(put, 2);
                break;
            case 5: {
                if (i + 3 > size) goto done;
                const size_t count = size_t(Little(data + i, 2)) * 4;
                const uint8_t pattern = data[i + 2];
                i += 3;
                std::string text = type & 0x40 ? " " : (type & 0x80 ? "-" : "");
                text.reserve(count + 2);
                for (size_t d = 0; d < count; ++d)
                    text += char('0' + (pattern + d * (pattern | 1)) % 10);
                if (type & 0x20) text += " ";
                sqlite3_bind_text(put, 2, text.data(), int(text.size()), SQLITE_TRANSIENT);
                break;
            }
        }
        sqlite3_step(put);
        sqlite3_reset(put);
        sqlite3_clear_bindings(put);
    }
done:
    sqlite3_finalize(put);
    sqlite3_exec(db, "COMMIT", nullptr, nullptr, nullptr);
    sqlite3_close(db);
}

bool IsAmountKey(std::string_view key) {
    if (key == vt::StoredKeys::coin.name) return true;
    for (const vt::KindKeys& k : vt::StoredKeys::kinds)
        if (key == k.value.name || key == k.upgradeCost.name || key == k.lvl.name) return true;
    return false;
}

// The game's store, watched: every amount the game writes must be whole-number text.
class WatchedStore : public vt::PreferenceStore {
public:
    explicit WatchedStore(std::unique_ptr<vt::PreferenceStore> inner) : inner_(std::move(inner)) {}
    bool HasKey(std::string_view key) override { return inner_->HasKey(key); }
    int32_t GetInt(std::string_view key) override { return inner_->GetInt(key); }
    void SetInt(std::string_view key, int32_t value) override { inner_->SetInt(key, value); }
    std::string GetString(std::string_view key) override { return inner_->GetString(key); }
    void SetString(std::string_view key, std::string_view value) override {
        if (IsAmountKey(key) && !vt::BigInteger::Parse(value)) __builtin_trap();
        inner_->SetString(key, value);
    }
    void Checkpoint() override { inner_->Checkpoint(); }
    void BeginBatch() override { inner_->BeginBatch(); }
    void EndBatch() override { inner_->EndBatch(); }
    void SavePending() override { inner_->SavePending(); }
    std::string UnsavedReport() override { return inner_->UnsavedReport(); }
    std::map<std::string, Value> All() override { return inner_->All(); }
    std::optional<Value> Find(std::string_view key) override { return inner_->Find(key); }

private:
    std::unique_ptr<vt::PreferenceStore> inner_;
};

// The amounts no load could read, where nothing is allowed to write them before a purchase:
// the balance, and the records of kinds whose flag was stored (an absent flag is a first start,
// which writes the kind's four keys).
std::map<std::string, vt::PreferenceStore::Value> Unreadable(vt::PreferenceStore& prefs) {
    std::map<std::string, vt::PreferenceStore::Value> out;
    auto keep = [&](const vt::AmountKey& key) {
        if (vt::Load(prefs, key, false).found == vt::Found::Unusable)
            out[std::string(key.name)] = *prefs.Find(key.name);
    };
    keep(vt::StoredKeys::coin);
    for (const vt::KindKeys& k : vt::StoredKeys::kinds) {
        if (!prefs.HasKey(k.bought.name)) continue;
        keep(k.value);
        keep(k.upgradeCost);
        keep(k.lvl);
    }
    return out;
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    vt::Log::SetEcho(false);
    std::error_code ec;
    const fs::path base =
        fs::is_directory("/dev/shm", ec) ? fs::path("/dev/shm") : fs::temp_directory_path();
    std::string pattern = (base / "vantoola-fuzz-XXXXXX").string();
    if (!mkdtemp(pattern.data())) __builtin_trap();
    folder = fs::path(pattern) / "data";
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    vt::Statics::ResetAll();
    vt::Time::Reset();
    vt::Log::Clear();
    vt::Input::Reset();
    vt::EventSystem::Reset();
    vt::Random::InitState(1);
    vt::Device::ResetToDoubles();
    WriteStore(data, size);
    auto store = std::make_unique<WatchedStore>(vt::OpenPreferenceStore(folder));
    const auto unreadable = Unreadable(*store);
    vt::Device::SetPrefs(std::move(store));
    {
        vt::World world;
        vt::UseStandardInput(world);
        world.AddSubsystem<vt::AudioSystem>(world, vt::AudioOutput::None);
        // The scene's scripts that read the store, without its art: every object reference
        // they follow is null-checked, and the menus they would fill are not there.
        world.RegisterScene(0, [](vt::World&) {
            vt::GameObject::Create("GameManager").AddComponent<vt::GameManager>();
            vt::GameObject::Create("AudioManager").AddComponent<vt::AudioManager>();
            vt::GameObject& records = vt::GameObject::Create("Progression");
            vt::ForEachRecord([&]<class Record>() { records.AddComponent<Record>(); });
            vt::GameObject::Create("UIManager").AddComponent<vt::UIManager>();
            // The spawner places nothing before a run; it only needs someone to measure from.
            vt::GameObject::Create("AnimalGenerator").AddComponent<vt::AnimalGenerator>().player =
                &vt::GameObject::Create("Player");
        });
        world.LoadSceneNow(0);
        for (int frame = 0; frame < 12; ++frame) world.Step(1.0f / 60);
        for (const auto& [key, value] : unreadable)
            if (vt::Device::Prefs().Find(key) != value) __builtin_trap();
        if (auto* game = world.FindObjectOfType<vt::GameManager>()) {
#define VT_TRY_BUY(Name, lower, Family, Voice, Own) game->Buy##Name();
            VANTOOLA_KINDS(VT_TRY_BUY)
#undef VT_TRY_BUY
            game->ReStart();
        }
        for (int frame = 0; frame < 12; ++frame) world.Step(1.0f / 60);
        world.ApplicationQuit();
    }
    vt::Device::ResetToDoubles();
    return 0;
}
