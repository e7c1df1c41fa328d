#pragma once
// The player's mix: the music and effects volumes, on top of the sound switch, which mutes
// both. Kept apart from the game's preferences in the data folder's settings.json (mode
// 0600), as the window's place is; a missing, damaged or linked file gives the defaults.
#include <filesystem>
#include <optional>
#include <string>

namespace vt {

struct PlayerSettings {
    static constexpr int kMaxVolume = 100;
    int musicVolume = kMaxVolume;    // per cent, 0 to 100
    int effectsVolume = kMaxVolume;  // per cent, 0 to 100
    bool operator==(const PlayerSettings&) const = default;

    // The settings in use (the defaults until the app loads the file).
    static PlayerSettings& Current();
    // Reads the folder's file into Current and remembers the folder for Save; an empty path
    // keeps the settings in memory only (tests, a store that could not be opened).
    static void UseFolder(const std::filesystem::path& folder);
    // Writes Current to the folder's file; one warning line when it cannot.
    static void Save();
};

// The file's settings: nullopt when there is none, and after one warning when it is
// damaged, is not a plain file, or holds a volume out of range.
std::optional<PlayerSettings> LoadPlayerSettings(const std::filesystem::path& folder);
// False with `error` set when it could not be written.
bool SavePlayerSettings(const std::filesystem::path& folder, const PlayerSettings& settings,
                        std::string* error);

}  // namespace vt
