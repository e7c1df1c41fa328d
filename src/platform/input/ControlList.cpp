/*
 * Keeps the game's controls in one table and renders it as aligned help text, a Markdown table and
 * man page entries, so a changed row reaches all three.
 */
#include "platform/input/ControlList.h"

#include <algorithm>

namespace vt {

// A missing gamepad binding must be "", never null: the code below dereferences the pointer to
// test for it.
const ControlLine kControlList[6] = {
    {"ride / jump / catch (the finger: hold, release, press)", "Space",
     "south button (A), either trigger"},
    {"steer", "Left/Right, A/D", "left stick, D-pad left/right"},
    {"move the focus between buttons", "arrow keys", "D-pad"},
    {"press the focused button", "Enter, Space", "south button"},
    {"pause, resume, close a screen; on the main menu, ask to quit", "Escape, P",
     "Start; east button (B) on a panel"},
    {"fullscreen on and off", "F11, Alt+Enter", ""},
};

namespace {

std::string Keys(const ControlLine& c) {
    std::string keys = c.keyboard;
    if (*c.gamepad) keys += std::string("; ") + c.gamepad;
    return keys;
}

// roff reads a plain '-' as a hyphen that may break; keys want the minus sign.
std::string Roff(const char* text) {
    std::string out;
    for (const char* p = text; *p; ++p) {
        // "D-pad" comes out as "D\-pad".
        if (*p == '-' || *p == '\\') out += '\\';
        out += *p;
    }
    return out;
}

}  // namespace

std::string ControlsAsHelp() {
    size_t width = 0;
    // The first pass finds the widest key text, so the subtraction below cannot wrap: the steer
    // row's 45 characters give "F11, Alt+Enter" (14) 34 spaces.
    for (const auto& c : kControlList) width = std::max(width, Keys(c).size());
    std::string out;
    for (const auto& c : kControlList) {
        std::string keys = Keys(c);
        out += "  " + keys + std::string(width - keys.size() + 3, ' ') + c.action + "\n";
    }
    return out;
}

std::string ControlsAsMarkdown() {
    std::string out = "| | Keyboard | Gamepad |\n|---|---|---|\n";
    // An empty gamepad cell closes as "| |", without a doubled space.
    for (const auto& c : kControlList)
        out += std::string("| ") + c.action + " | " + c.keyboard + " | " + c.gamepad +
               (*c.gamepad ? " |\n" : "|\n");
    return out;
}

std::string ControlsAsMan() {
    std::string out;
    // The quotes keep keys containing spaces one argument to .B.
    for (const auto& c : kControlList)
        out += ".TP\n.B \"" + Roff(Keys(c).c_str()) + "\"\n" + Roff(c.action) + "\n";
    return out;
}

}  // namespace vt
