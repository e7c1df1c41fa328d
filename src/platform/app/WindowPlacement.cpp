/*
 * Works out where the game's window goes and keeps that place between runs. LoadWindowPlacement
 * reads and checks the stored rectangle, PlaceOnDisplay fits it to the displays there are now, and
 * FirstWindow gives the fallback size and place. In the fitting code a rectangle's position is
 * that of the frame but its size is that of the inside, so the title bar and edges are added
 * before comparing with a display.
 */
#include "platform/app/WindowPlacement.h"

#include <algorithm>
#include <nlohmann/json.hpp>

#include "platform/core/FileRead.h"
#include "platform/core/FileWrite.h"
#include "platform/core/JsonDepth.h"
#include "platform/core/Log.h"

namespace vt {
namespace {

// Room kept for a window manager's frame: its title bar between the frame's top and the
// inside, and its edge at the sides and the bottom.
constexpr int kTitleBar = 40;
constexpr int kEdge = 8;
constexpr const char* kFile = "window.json";
// Bounds positions as well as sizes; positions may go down to its negative, since a display can
// lie left of or above the origin.
constexpr int kMaxSide = 16384;
// A placement is five numbers; anything much longer is not one.
constexpr size_t kMaxFileBytes = 4096;

int64_t Overlap(const ScreenRect& a, const ScreenRect& b) {
    const int64_t w = std::min(a.x + a.w, b.x + b.w) - std::max(a.x, b.x);
    const int64_t h = std::min(a.y + a.h, b.y + b.h) - std::max(a.y, b.y);
    // Both must be positive: two negative gaps would multiply into a false positive area.
    return w > 0 && h > 0 ? w * h : 0;
}

}  // namespace

// On a usable area of 1920x1080 the margin is 43, the height 1080 - 40 - 86 = 954, the width 536,
// and the frame lands at 692, 43.
ScreenRect FirstWindow(const ScreenRect& usable) {
    const int margin = std::max(16, usable.h / 25);
    int h = std::max(1, usable.h - kTitleBar - 2 * margin);
    int w = h * 9 / 16;
    // On a narrow display the width sets the size: 600x1200 gives a margin of 48, a width of 504
    // instead of 598, and a height of 896.
    if (w > usable.w - 2 * margin) {
        w = std::max(1, usable.w - 2 * margin);
        h = w * 16 / 9;
    }
    ScreenRect r;
    r.w = w;
    r.h = h;
    r.x = usable.x + (usable.w - w) / 2;
    r.y = usable.y + (usable.h - kTitleBar - h) / 2;
    return r;
}

bool FitsADisplay(const ScreenRect& window, const std::vector<ScreenRect>& usable) {
    return std::any_of(usable.begin(), usable.end(), [&](const ScreenRect& d) {
        return window.w > 0 && window.h > 0 && window.x >= d.x && window.y >= d.y &&
               window.x + window.w + 2 * kEdge <= d.x + d.w &&
               window.y + kTitleBar + window.h + kEdge <= d.y + d.h;
    });
}

ScreenRect PlaceOnDisplay(const ScreenRect& kept, const std::vector<ScreenRect>& usable) {
    if (usable.empty() || FitsADisplay(kept, usable)) return kept;
    // The display that shows most of it, else the first (the one it was on is gone).
    const ScreenRect frame{kept.x, kept.y, kept.w + 2 * kEdge, kept.h + kTitleBar + kEdge};
    // max_element returns the first of equals, so when all overlaps are zero this is the first
    // display.
    const ScreenRect& d = *std::max_element(usable.begin(), usable.end(),
                                            [&](const ScreenRect& a, const ScreenRect& b) {
                                                return Overlap(frame, a) < Overlap(frame, b);
                                            });
    // Must come before the clamps, which need a frame no larger than the display: otherwise their
    // upper bound would fall below the lower.
    if (kept.w <= 0 || kept.h <= 0 || frame.w > d.w || frame.h > d.h) return FirstWindow(d);
    ScreenRect r = kept;
    r.x = std::clamp(kept.x, d.x, d.x + d.w - frame.w);
    r.y = std::clamp(kept.y, d.y, d.y + d.h - frame.h);
    return r;
}

std::optional<WindowPlacement> LoadWindowPlacement(const std::filesystem::path& folder) {
    const std::filesystem::path path = folder / kFile;
    std::string text, error;
    switch (ReadRegularFile(path, kMaxFileBytes, &text, &error)) {
        case FileRead::Missing:
            return std::nullopt;
        case FileRead::Refused:
            Log::Warning(error + "; the window opens at its first place and size");
            return std::nullopt;
        case FileRead::Done:
            break;
    }
    // Text nested too deeply is never parsed; it takes the same discarded path as a syntax error,
    // which the false argument reports without throwing.
    const nlohmann::json j = JsonDepthAtMost(text)
                                 ? nlohmann::json::parse(text, nullptr, false)
                                 : nlohmann::json(nlohmann::json::value_t::discarded);
    // Compared as int64_t before the narrowing to int below, so 4294967297 is refused instead of
    // wrapping to 1. The key is looked for first because indexing a const json needs it to exist.
    auto side = [&](const char* key, int lo) {
        return j.contains(key) && j[key].is_number_integer() && j[key].get<int64_t>() >= lo &&
               j[key].get<int64_t>() <= kMaxSide;
    };
    if (j.is_discarded() || !j.is_object() || !side("x", -kMaxSide) || !side("y", -kMaxSide) ||
        !side("width", 1) || !side("height", 1) || !j.contains("fullscreen") ||
        !j["fullscreen"].is_boolean()) {
        Log::Warning(path.string() + " is damaged; the window opens at its first place and size");
        return std::nullopt;
    }
    WindowPlacement p;
    p.rect = {j["x"].get<int>(), j["y"].get<int>(), j["width"].get<int>(), j["height"].get<int>()};
    p.fullscreen = j["fullscreen"].get<bool>();
    return p;
}

// Keys and types must match what LoadWindowPlacement checks, or the next start treats the file as
// damaged.
bool SaveWindowPlacement(const std::filesystem::path& folder, const WindowPlacement& p,
                         std::string* error) {
    const nlohmann::json j = {{"x", p.rect.x},
                              {"y", p.rect.y},
                              {"width", p.rect.w},
                              {"height", p.rect.h},
                              {"fullscreen", p.fullscreen}};
    return WriteFileAtomically((folder / kFile).string(), j.dump() + "\n", error, 0600);
}

}  // namespace vt
