#pragma once
// The game's pace, named once: how fast game time runs (normal, slow motion while a catch is
// possible, stopped while paused) and how long a physics step is (long while riding, short
// in flight). Every script changes the pace through here.
#include "platform/core/Time.h"

namespace vt {

struct Pace {
    static constexpr float kNormal = 1;
    static constexpr float kSlowMotion = 0.4f;
    static constexpr float kPaused = 0;
    static constexpr float kRideStep = 0.02f;
    static constexpr float kFlightStep = 0.005f;

    static void Normal() { Time::timeScale = kNormal; }
    static void SlowMotion() { Time::timeScale = kSlowMotion; }
    static void Paused() { Time::timeScale = kPaused; }

    // The step is one for the whole world: a rival's jump or landing changes it for the
    // player and the herd too.
    static void FlightSteps() { Time::fixedDeltaTime = kFlightStep; }
    static void RideSteps() { Time::fixedDeltaTime = kRideStep; }
};

}  // namespace vt
