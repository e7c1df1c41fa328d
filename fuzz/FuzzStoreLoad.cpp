// libFuzzer target: a preference store filled from the fuzz bytes, then the game's load
// steps on it, the way a scene start runs them: the game manager (balance, tutorial counter),
// the twenty progression records, the HUD's set-up and the settings loaders 0.1 s later, the
// spawner's game counter. Then every purchase is tried and the scene restarts, so the loaders
// read back what the game itself stored. Whatever the store holds, nothing may crash, and
// every amount the game writes must be whole-number text.
//
// Bytes: records of [key][type][payload]. key: a byte choosing one of the 87 keys (or, past
// them, a made-up one); type even: an int, the next 4 bytes little-endian; type odd: text, a
// length byte (doubled for types 3 and up, so up to 510) and that many bytes.
#include <cstddef>
#include <cstdint>
#include <string>

#include "session/game/GameManager.h"
#include "kinds/StoredKeys.h"
#include "actors/herd/AnimalGenerator.h"
#include "platform/audio/AudioSystem.h"
#include "platform/core/Log.h"
#include "platform/core/Random.h"
#include "platform/core/Statics.h"
#include "platform/core/Time.h"
#include "platform/core/World.h"
#include "platform/device/BigInteger.h"
#include "platform/device/Device.h"
#include "platform/input/Input.h"
#include "platform/ui/Ui.h"
#include "session/presentation/AudioManager.h"
#include "session/presentation/UIManager.h"
#include "progression/ModelRecords.h"

namespace {

void Fill(vt::PreferenceStore& store, const uint8_t* data, size_t size) {
    size_t i = 0;
    while (i + 2 <= size) {
        const uint8_t k = data[i++], type = data[i++];
        std::string key = k < vt::StoredKeys::names.size() ? std::string(vt::StoredKeys::names[k])
                                                        : "unknown" + std::to_string(k);
        if (type % 2 == 0) {
            if (i + 4 > size) return;
            uint32_t v = uint32_t(data[i]) | uint32_t(data[i + 1]) << 8 | uint32_t(data[i + 2]) << 16 |
                         uint32_t(data[i + 3]) << 24;
            i += 4;
            store.SetInt(key, int32_t(v));
        } else {
            if (i >= size) return;
            size_t length = size_t(data[i++]) * (type >= 3 ? 2 : 1);
            if (i + length > size) length = size - i;
            store.SetString(key, std::string(reinterpret_cast<const char*>(data + i), length));
            i += length;
        }
    }
}

bool IsAmountKey(const std::string& key) {
    auto ends = [&](std::string_view s) {
        return key.size() > s.size() && key.compare(key.size() - s.size(), s.size(), s) == 0;
    };
    return key == "coin" || ends("Value") || ends("UpgradeCost") || ends("LVL");
}

// Counts the store's writes of amounts, so that only what the game wrote is judged.
class WatchedStore : public vt::MemoryPreferenceStore {
public:
    void SetString(std::string_view key, std::string_view value) override {
        vt::MemoryPreferenceStore::SetString(key, value);
        if (armed && IsAmountKey(std::string(key)) && !vt::BigInteger::Parse(value)) __builtin_trap();
    }
    bool armed = false;
};

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    vt::Log::SetEcho(false);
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
    auto store = std::make_unique<WatchedStore>();
    Fill(*store, data, size);
    store->armed = true;  // from here on every amount written is the game's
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
