#pragma once
// The swipe steering shared by every ridden animal: the yaw accumulates horizontal pointer
// movement, is held within ±45° and drifts back to straight ahead.
#include <algorithm>
#include <limits>

#include "platform/input/Input.h"
#include "platform/math/Math.h"

namespace vt {

// One frame of steering: returns the new yaw in degrees; `a` is the smoothing velocity carried
// between frames.
inline float SteerSwip(float Swip, float& a, float deltaTime) {
    // The screen width in hundreds of pixels; a screen narrower than 100 pixels would divide
    // by zero, so it counts as 1.
    int w = Screen::width / 100;
    if (w < 1) w = 1;
    Swip = Swip + Input::GetAxis("Mouse X") * 30 / float(w);
    bool smooth;
    if (Swip < -45) {
        Swip = -45;
        smooth = true;
    } else {
        Swip = std::min(Swip, 45.0f);
        smooth = Swip != 0;
    }
    if (smooth)
        Swip =
            math::SmoothDamp(Swip, 0, a, 0.4f, std::numeric_limits<float>::infinity(), deltaTime);
    return Swip;
}

}  // namespace vt
