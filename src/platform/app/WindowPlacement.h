#pragma once
// Where the game's window opens: the first time, a portrait window that fits the usable area
// of the display (room left for panels and the title bar), centred; after that, where the
// player left it, as long as that still fits a display. Kept in the data folder's
// window.json, apart from the game's preferences.
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

namespace vt {

struct ScreenRect {
    int x = 0, y = 0, w = 0, h = 0;
    bool operator==(const ScreenRect&) const = default;
};

struct WindowPlacement {
    ScreenRect rect;  // the window's inside, in screen coordinates
    bool fullscreen = false;
    bool operator==(const WindowPlacement&) const = default;
};

// The first window on a display whose usable area is `usable`: 9:16, as tall as fits with
// room for a title bar, centred.
ScreenRect FirstWindow(const ScreenRect& usable);

// Does the window, with its title bar above it, lie on one of the displays' usable areas?
bool FitsADisplay(const ScreenRect& window, const std::vector<ScreenRect>& usable);

// The remembered placement; nullopt when there is none, and after one warning when the file
// is damaged.
std::optional<WindowPlacement> LoadWindowPlacement(const std::filesystem::path& folder);
// False with `error` set when it could not be written.
bool SaveWindowPlacement(const std::filesystem::path& folder, const WindowPlacement& placement,
                         std::string* error);

}  // namespace vt
