#pragma once
// Keys and the gamepad played as the finger is: from START until the fall the finger control
// holds, releases and presses as a touch would and the steering drags steadily; on a panel the
// arrows move the focus between its buttons and Enter, Space or the pad's south button click
// the focused one; Escape, P and Start pause, resume, close the screen on top (settings, help,
// credits, the shop) and on the main menu ask whether to quit, and the pad's east button goes
// back the same way on a panel. Leaving the window, or unplugging the pad that holds the
// finger, pauses the run as the pause button does.
#include "platform/core/Component.h"
#include "platform/math/Math.h"

namespace vt {

class GameManager;
class UIManager;

class DesktopControls : public Behaviour {
public:
    // Screen widths a second that full steering drags by: about as fast as a thumb sweeps.
    static constexpr float kDragWidthsPerSecond = 0.5f;
    // Seconds the retry panel waits before the finger keys click it: a catch pressed just too
    // late must not restart at once.
    static constexpr float kRetryGrace = 1.0f;

    void Update() override;
    void OnApplicationPause(bool paused) override;

private:
    bool InRun() const;
    bool Paused() const;
    void Back(bool pauses);
    void Panels();
    Vector2 FingerPoint() const;

    bool fingerDown_ = false;  // a press of the finger control that began in this run
    bool resuming_ = false;    // the pause panel was up: the next run frame takes the finger
    float retryShownFor_ = 0;  // unscaled seconds the retry panel has been up
    Vector2 fingerAt_{0, 0};
};

}  // namespace vt
