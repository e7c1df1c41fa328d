#pragma once
// Where the game's window opens: the first time, a portrait window that fits the usable area
// of the display (room left for panels and the title bar), centred; after that, where the
// player left it, moved back onto a display when it no longer fits one. Kept in the data
// folder's window.json, apart from the game's preferences.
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
    // In screen coordinates: x, y the top-left corner of the window's frame (where a window
    // manager puts the place a program asks for), w, h the size of its inside.
    ScreenRect rect;
    bool fullscreen = false;
    bool operator==(const WindowPlacement&) const = default;
};

// The first window on a display whose usable area is `usable`: 9:16, as tall as fits with
// room for a title bar, centred.
ScreenRect FirstWindow(const ScreenRect& usable);

// Does the window, its frame around the inside, lie on one of the displays' usable areas?
bool FitsADisplay(const ScreenRect& window, const std::vector<ScreenRect>& usable);

// The kept place when it fits a display; else moved onto the display that shows most of it (the
// first when none does) with its size, or the first window there when the size is too big.
ScreenRect PlaceOnDisplay(const ScreenRect& kept, const std::vector<ScreenRect>& usable);

// The remembered placement; nullopt when there is none, and after one warning when the file
// is damaged.
std::optional<WindowPlacement> LoadWindowPlacement(const std::filesystem::path& folder);
// False with `error` set when it could not be written.
bool SaveWindowPlacement(const std::filesystem::path& folder, const WindowPlacement& placement,
                         std::string* error);

}  // namespace vt
