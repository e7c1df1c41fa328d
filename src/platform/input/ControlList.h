#pragma once
// The controls as a player reads them: the one list that --help, the README's table and the
// man page are written from (a test holds the two documents to it).
#include <string>

namespace vt {

struct ControlLine {
    const char* action;
    const char* keyboard;
    const char* gamepad;  // empty when no pad button does it
};

extern const ControlLine kControlList[6];

// "  KEYS; PAD   ACTION" lines for --help.
std::string ControlsAsHelp();
// The README's table, header included.
std::string ControlsAsMarkdown();
// The man page's lines between .SS Keyboard and gamepad and the next section.
std::string ControlsAsMan();

}  // namespace vt
