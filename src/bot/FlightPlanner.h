#pragma once
// Where a jump made now would take the rider, and which animal it could catch on the way.
// The herd re-plans on every release (each free runner draws a new speed and heads for one
// edge of the ground 75 units ahead), so each animal is followed through the moves it may
// pick, and a catch counts with the share of them in which the animal meets the catch zone.
#include <optional>

#include "bot/TrackView.h"

namespace vt::bot {

struct FlightPlan {
    Ref<GameObject> target;
    BigInteger value;
    float probability = 0;  // 0..1
    float catchTime = 0;    // game seconds after the jump, first sure meeting
    // Better: higher value, then likelier, then sooner.
    bool BetterThan(const FlightPlan& o) const;
};

class FlightPlanner {
public:
    // The jump's push with the 0.005 s step and a rider of mass 1: 18 along the heading, 7.5 up.
    static constexpr float kForwardSpeed = 18, kUpSpeed = 7.5f, kGravity = 9.81f;
    static constexpr float kRiderHeight = 1.5f, kRiderHalfWidth = 0.35f;
    // Height of the rider's feet when its box meets the ground: measured, a run ends there.
    static constexpr float kLandHeight = 0.8f;

    // The rider's feet `t` game seconds after a jump from `from` with heading `yaw` (radians).
    static Vector3 RiderAt(Vector3 from, float yaw, float t);
    // Seconds until the rider comes down to the ground from feet at height y0.
    static float LandingTime(float y0);
    // Time after the jump at which the flight first meets a solid (infinity if none before
    // it lands).
    static float FirstSolidHit(const TrackView& view, Vector3 from, float yaw);

    // The best animal a jump made now could catch, with at least `minProbability`.
    static std::optional<FlightPlan> Best(const TrackView& view, Vector3 from, float yaw,
                                          float minProbability);
    // In flight, the herd's moves are known: does `animal`, keeping its velocity, still meet
    // the zone of a rider now at `rider` moving with `riderVelocity`? Seconds until it does.
    static std::optional<float> MeetsInFlight(const TrackView& view, const AnimalSighting& animal,
                                              Vector3 rider, Vector3 riderVelocity);
    // The chosen animal glows: how long to wait before pressing. The rider then slides from
    // where it is onto the mount point at half a unit a second, so the press is best made when
    // the two are nearest, while the animal is still in the zone, before the rider comes down
    // or meets a solid, and before another animal comes in and takes the choice.
    static float PressDelay(const TrackView& view, const AnimalSighting& chosen, Vector3 mountPoint,
                            Vector3 rider, Vector3 riderVelocity);
};

}  // namespace vt::bot
