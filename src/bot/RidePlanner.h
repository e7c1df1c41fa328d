#pragma once
// Looks ahead along the ridden animal's possible headings: how long until it would run into
// an obstacle, a wall, a valley edge or a slow animal, and which heading lines a jump up with
// the best animal.
#include <optional>

#include "bot/FlightPlanner.h"
#include "bot/TrackView.h"

namespace vt::bot {

struct HeadingChoice {
    float yaw = 0;                  // radians, the heading to steer to
    float clearTime = 0;            // seconds of safe running along it (capped at the horizon)
    std::optional<FlightPlan> aim;  // the catch a jump along it would make
};

class RidePlanner {
public:
    static constexpr float kHorizon = 1.6f;  // seconds looked ahead
    static constexpr float kMaxYawDegrees = 40;

    // Seconds the animal at `from` can run along `yaw` at `speed` before trouble.
    static float ClearTime(const TrackView& view, Vector3 from, float yaw, float speed,
                           float bodyRadius, bool wild);
    // The heading to steer to: safe first, then the best catch, then the least turning.
    static HeadingChoice Choose(const TrackView& view, Vector3 animalPosition,
                                Vector3 riderPosition, float currentYaw, float speed,
                                float bodyRadius, bool wild);
};

}  // namespace vt::bot
