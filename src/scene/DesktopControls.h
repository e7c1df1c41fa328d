#pragma once
// Keys and the gamepad played as the finger is: in a run the finger control holds, releases
// and presses as a touch would and the steering drags steadily; on a panel the arrows move the
// focus between its buttons and Enter, Space or the pad's south button click the focused one;
// Escape, P and Start pause, resume, close the screen on top (settings, help, credits, the
// shop) and on the main menu ask whether to quit. Leaving the window mid-run pauses it as the
// pause button does.
#include "platform/core/Component.h"
#include "platform/math/Math.h"

namespace vt {

class GameManager;
class UIManager;

class DesktopControls : public Behaviour {
public:
    // Screen widths a second that full steering drags by: about as fast as a thumb sweeps.
    static constexpr float kDragWidthsPerSecond = 0.5f;

    void Update() override;
    void OnApplicationPause(bool paused) override;

private:
    bool InRun() const;
    void Back();
    void Panels();
    Vector2 FingerPoint() const;

    bool fingerDown_ = false;  // a press of the finger control that began in this run
    Vector2 fingerAt_{0, 0};
};

}  // namespace vt
