#pragma once
// The tutorial's hints and the help screen speak of the device in the player's hand: the
// hand and touch words for touch and the mouse, key caps for the keyboard, the pad's button
// and stick for a gamepad. Switching device mid-hint switches the hint.
#include <array>
#include <string>

#include "platform/core/Component.h"
#include "platform/core/GameObject.h"
#include "platform/core/Object.h"
#include "platform/input/Input.h"
#include "platform/ui/Ui.h"

namespace vt {

class ControlHints : public Behaviour {
public:
    // The four hints in the order PressAndHold, Release, Swip, Hold.
    static constexpr int kHints = 4;
    struct Hint {
        Ref<GameObject> hand;  // the hint's own picture, shown for touch
        Ref<Text> caption;
        Ref<GameObject> keyCap;  // shown for keys and pads, in place of the hand
        Ref<Text> keyCapText;
    };
    std::array<Hint, kHints> hints;         // scene data
    std::array<Ref<Text>, 4> HelpControls;  // the help screen's lines for the device in use

    // The words of hint `index` for `device`: its caption, and the key cap ("" for touch).
    struct Words {
        const char* caption;
        const char* key;
    };
    static Words WordsFor(int index, InputDevice device);
    // Line `line` (0 to 3) of the help screen's controls for `device`.
    static const char* HelpLine(int line, InputDevice device);
    // How to catch, for the retry panel's note after a tutorial fall in flight (its second
    // line; the first says what the glow means).
    static std::string CatchAdvice(InputDevice device);

    void Start() override;
    void Update() override;

private:
    void Show(InputDevice device);
    bool shown_ = false;
    InputDevice device_ = InputDevice::Touch;
};

}  // namespace vt
