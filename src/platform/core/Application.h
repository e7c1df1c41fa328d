#pragma once
// What the program around the game can do for it, where that differs between a desktop
// window and a page: the scripts ask instead of knowing where they run.
#include <functional>

namespace vt {

struct Application {
    // A desktop program can end itself; a page cannot close its tab.
    static inline bool canQuit = true;
    // Fullscreen on and off, and whether it is on; empty where the app cannot switch it.
    static inline std::function<void()> toggleFullscreen;
    static inline std::function<bool()> fullscreen;
};

}  // namespace vt
