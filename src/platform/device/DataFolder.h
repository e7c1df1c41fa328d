#pragma once
// Where the player's files live: preferences, the analytics outbox, scheduled notifications.
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

namespace vt {

// --data-dir DIR when given, else $XDG_DATA_HOME/vantoola, else ~/.local/share/vantoola.
// A relative XDG_DATA_HOME is ignored, as the XDG base directory rules ask. nullopt with a
// one-line *error for an empty DIR or a home folder that is not an absolute path.
[[nodiscard]] std::optional<std::filesystem::path> ResolveDataFolder(
    const std::optional<std::string>& dataDirOption, std::string* error);

// Removes "--data-dir DIR" (or "--data-dir=DIR") from args and returns DIR; the last one wins.
// A trailing "--data-dir" with nothing after it is left in args for the caller to reject.
std::optional<std::string> TakeDataDirOption(std::vector<std::string>& args);

// Creates the folder and any missing parents with mode 0700 and checks that files can be
// created in it. An existing data folder of ours that others may enter is made 0700, with one
// warning; its parents keep their mode. False with *error when it cannot be written, or when it
// belongs to another user and others may write in it.
[[nodiscard]] bool PrepareDataFolder(const std::filesystem::path& folder, std::string* error);

// Something in the data folder changed for good (a committed write, a checkpoint). In the
// browser the folder lives in memory and the page copies it to IndexedDB once the frame ends;
// on the desktop the write is on disk already and this does nothing.
void DataFolderChanged();

}  // namespace vt
