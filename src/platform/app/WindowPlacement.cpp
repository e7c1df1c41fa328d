#include "platform/app/WindowPlacement.h"

#include <algorithm>
#include <fstream>
#include <nlohmann/json.hpp>
#include <sstream>

#include "platform/core/FileWrite.h"
#include "platform/core/Log.h"

namespace vt {
namespace {

// Room kept above the window for a window manager's title bar.
constexpr int kTitleBar = 40;
constexpr const char* kFile = "window.json";
constexpr int kMaxSide = 16384;

}  // namespace

ScreenRect FirstWindow(const ScreenRect& usable) {
    const int margin = std::max(16, usable.h / 25);
    int h = std::max(1, usable.h - kTitleBar - 2 * margin);
    int w = h * 9 / 16;
    if (w > usable.w - 2 * margin) {
        w = std::max(1, usable.w - 2 * margin);
        h = w * 16 / 9;
    }
    ScreenRect r;
    r.w = w;
    r.h = h;
    r.x = usable.x + (usable.w - w) / 2;
    r.y = usable.y + kTitleBar + (usable.h - kTitleBar - h) / 2;
    return r;
}

bool FitsADisplay(const ScreenRect& window, const std::vector<ScreenRect>& usable) {
    return std::any_of(usable.begin(), usable.end(), [&](const ScreenRect& d) {
        return window.w > 0 && window.h > 0 && window.x >= d.x && window.y - kTitleBar >= d.y &&
               window.x + window.w <= d.x + d.w && window.y + window.h <= d.y + d.h;
    });
}

std::optional<WindowPlacement> LoadWindowPlacement(const std::filesystem::path& folder) {
    const std::filesystem::path path = folder / kFile;
    std::ifstream in(path, std::ios::binary);
    if (!in) return std::nullopt;
    std::stringstream text;
    text << in.rdbuf();
    const nlohmann::json j = nlohmann::json::parse(text.str(), nullptr, false);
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

bool SaveWindowPlacement(const std::filesystem::path& folder, const WindowPlacement& p,
                         std::string* error) {
    const nlohmann::json j = {{"x", p.rect.x},
                              {"y", p.rect.y},
                              {"width", p.rect.w},
                              {"height", p.rect.h},
                              {"fullscreen", p.fullscreen}};
    return WriteFileAtomically((folder / kFile).string(), j.dump() + "\n", error);
}

}  // namespace vt
