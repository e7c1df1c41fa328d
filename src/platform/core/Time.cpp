/*
 * Puts the shared clock fields back to their initial values.
 */
#include "platform/core/Time.h"

namespace vt {

void Time::Reset() {
    time = 0;
    deltaTime = 0;
    unscaledDeltaTime = 0;
    timeScale = 1;
    fixedDeltaTime = 0.02f;
    frameCount = 0;
    inFixedStep = false;
}

}  // namespace vt
