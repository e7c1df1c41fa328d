/*
 * Keeps the control hints and the help screen worded for the input device used last. Start fills
 * them in once, and Update polls the device and rewrites them when it changes. The texts come from
 * constant tables indexed by the InputDevice value, so the order touch, keyboard, gamepad in the
 * tables has to match that enum.
 */
#include "session/presentation/ControlHints.h"

namespace vt {
namespace {

// Per hint: touch (the first runs' own words), keyboard, gamepad.
constexpr ControlHints::Words kWords[ControlHints::kHints][3] = {
    {{"PRESS AND HOLD", ""}, {"HOLD SPACE", "SPACE"}, {"HOLD A", "A"}},
    {{"RELEASE TO JUMP", ""}, {"LET GO OF SPACE TO JUMP", "SPACE"}, {"LET GO OF A TO JUMP", "A"}},
    {{"SWIPE TO STEER", ""},
     {"STEER WITH \xE2\x86\x90 \xE2\x86\x92", "\xE2\x86\x90 \xE2\x86\x92"},
     {"STEER WITH THE STICK", "STICK"}},
    {{"PRESS TO CATCH, THEN HOLD", ""},
     {"PRESS SPACE TO CATCH, THEN HOLD", "SPACE"},
     {"PRESS A TO CATCH, THEN HOLD", "A"}},
};

// The help screen's four lines: ride, jump, catch, steer and pause.
const char* kHelp[3][4] = {
    {"HOLD A FINGER DOWN TO RIDE", "LIFT IT TO JUMP OFF AND FLY", "PRESS AGAIN TO CATCH AN ANIMAL",
     "SWIPE LEFT AND RIGHT TO STEER"},
    {"HOLD SPACE TO RIDE", "LET GO OF SPACE TO JUMP OFF", "PRESS SPACE AGAIN TO CATCH",
     "\xE2\x86\x90 \xE2\x86\x92 TO STEER, ESC TO PAUSE"},
    {"HOLD A TO RIDE", "LET GO OF A TO JUMP OFF", "PRESS A AGAIN TO CATCH",
     "STICK TO STEER, START TO PAUSE"},
};

}  // namespace

// No range check: index must be from 0 to kHints - 1.
ControlHints::Words ControlHints::WordsFor(int index, InputDevice device) {
    return kWords[index][int(device)];
}

// The device picks the row here, while in kWords it picks the column; line must be 0 to 3.
const char* ControlHints::HelpLine(int line, InputDevice device) {
    return kHelp[int(device)][line];
}

// Builds the whole phrase from the device's verb; for touch it reads "PRESS THEN TO CATCH IT".
std::string ControlHints::CatchAdvice(InputDevice device) {
    const char* press[3] = {"PRESS", "PRESS SPACE", "PRESS A"};
    return std::string(press[int(device)]) + " THEN TO CATCH IT";
}

void ControlHints::Start() { Show(Input::lastDevice()); }

void ControlHints::Update() {
    // Without the shown_ test, a first device equal to the initial device_ would leave the texts
    // unfilled if no Show had run yet.
    if (const InputDevice d = Input::lastDevice(); !shown_ || d != device_) Show(d);
}

void ControlHints::Show(InputDevice device) {
    shown_ = true;
    device_ = device;
    const bool touch = device == InputDevice::Touch;
    for (int i = 0; i < kHints; ++i) {
        const Hint& h = hints[size_t(i)];
        const Words w = WordsFor(i, device);
        // Each part of a hint is optional, so a hint without a caption or key cap still gets the
        // rest updated.
        if (h.caption) h.caption->text = w.caption;
        if (h.keyCapText) h.keyCapText->text = w.key;
        // The hint object itself carries the hand: hidden as a picture, kept as the parent.
        if (h.hand)
            if (auto* image = h.hand->GetComponent<Image>()) image->enabled = touch;
        // The key cap is the counterpart of the hand: touch shows the hand, the other devices show
        // the cap.
        if (h.keyCap) h.keyCap->SetActive(!touch);
    }
    // A help row has four lines, so HelpControls must not hold more than four entries; empty ones
    // are skipped.
    for (size_t i = 0; i < HelpControls.size(); ++i)
        if (HelpControls[i]) HelpControls[i]->text = kHelp[int(device)][i];
}

}  // namespace vt
