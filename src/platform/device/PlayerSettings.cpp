/*
 * Keeps one process-wide pair of volumes and moves it to and from a small JSON file. UseFolder
 * remembers a folder and replaces Current with what LoadPlayerSettings finds there; Save writes
 * Current back to that folder, and does nothing while the folder is empty. Loading is all or
 * nothing: one bad volume discards both.
 */
#include "platform/device/PlayerSettings.h"

#include <nlohmann/json.hpp>

#include "platform/core/FileRead.h"
#include "platform/core/FileWrite.h"
#include "platform/core/Log.h"

namespace vt {
namespace {

constexpr const char* kFile = "settings.json";
// A settings file is a few dozen bytes; anything much larger is not ours.
constexpr size_t kMaxBytes = 4096;

std::filesystem::path& Folder() {
    static std::filesystem::path folder;
    return folder;
}

}  // namespace

PlayerSettings& PlayerSettings::Current() {
    static PlayerSettings current;
    return current;
}

void PlayerSettings::UseFolder(const std::filesystem::path& folder) {
    // Remembered even when loading fails, so a later Save still has somewhere to write.
    Folder() = folder;
    Current() =
        folder.empty() ? PlayerSettings{} : LoadPlayerSettings(folder).value_or(PlayerSettings{});
}

void PlayerSettings::Save() {
    if (Folder().empty()) return;
    std::string error;
    if (!SavePlayerSettings(Folder(), Current(), &error)) Log::Warning("the settings: " + error);
}

std::optional<PlayerSettings> LoadPlayerSettings(const std::filesystem::path& folder) {
    const std::string path = (folder / kFile).string();
    // Not through a link, and only a plain file: the folder is ours, what it points at may
    // not be.
    std::string text, error;
    switch (ReadRegularFile(path, kMaxBytes, &text, &error)) {
        case FileRead::Missing:
            return std::nullopt;
        case FileRead::Refused:
            Log::Warning(error + "; the settings are the defaults");
            return std::nullopt;
        case FileRead::Done:
            break;
    }
    // With exceptions turned off, a syntax error comes back as a discarded value instead of a
    // throw.
    const nlohmann::json j = nlohmann::json::parse(text, nullptr, false);
    // The range is tested on 64 bits, before the narrowing to int below: 4294967346 would
    // otherwise turn into 50. 100 passes; 101, -1 and 50.0 do not.
    auto volume = [&](const char* key) {
        return j.contains(key) && j[key].is_number_integer() && j[key].get<int64_t>() >= 0 &&
               j[key].get<int64_t>() <= PlayerSettings::kMaxVolume;
    };
    if (j.is_discarded() || !j.is_object() || !volume("music") || !volume("effects")) {
        Log::Warning(path + " is damaged; the settings are the defaults");
        return std::nullopt;
    }
    PlayerSettings s;
    s.musicVolume = j["music"].get<int>();
    s.effectsVolume = j["effects"].get<int>();
    return s;
}

bool SavePlayerSettings(const std::filesystem::path& folder, const PlayerSettings& s,
                        std::string* error) {
    const nlohmann::json j = {{"music", s.musicVolume}, {"effects", s.effectsVolume}};
    return WriteFileAtomically(folder / kFile, j.dump() + "\n", error, 0600);
}

}  // namespace vt
