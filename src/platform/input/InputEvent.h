#pragma once
// One thing the player (or the window, or a pad going away) did, as an input script holds it and a
// recording writes it: the one form input takes between the backends, the recorder and the scripts.
#include <optional>
#include <string>

#include "platform/math/Math.h"

namespace vt {

struct InputEvent {
    enum class Type {
        Press,
        Release,
        Move,
        Click,
        Pause,
        Resume,
        Quit,
        KeyDown,
        KeyUp,
        Stick,
        FocusLost,
        FocusGained,
        Minimise,
        Restore,
        PadRemoved,
        Scroll
    } type;
    double t = 0;
    std::optional<Vector2> at{};  // press, release
    float dx = 0;                 // move
    std::string target{};         // click; the key's name for key events
    float x = 0;                  // stick; scroll: the wheel's notches
};

}  // namespace vt
