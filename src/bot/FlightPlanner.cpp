#include "bot/FlightPlanner.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace vt::bot {
namespace {

constexpr float kStep = 1.0f / 60;
constexpr float kEarliestCatch = 0.13f;  // the autopilot does not catch before the box is solid
constexpr float kMargin = 0.35f;         // keep clear of the zone's rim: the herd jostles
constexpr float kInf = std::numeric_limits<float>::infinity();

// Distance in the ground plane from p to the animal's capsule axis.
float FlatDistanceToAnimal(Vector2 p, Vector2 centre, Vector2 forward, float halfLength) {
    Vector2 d = p - centre;
    float along = std::clamp(glm::dot(d, forward), -halfLength, halfLength);
    return glm::length(d - forward * along);
}

Vector2 Flat(Vector3 v) { return {v.x, v.z}; }

Vector2 FlatForward(const AnimalSighting& a, Vector3 velocity) {
    Vector2 v = Flat(velocity);
    if (glm::length(v) > 0.5f) return glm::normalize(v);
    Vector2 f = Flat(a.forward);
    return glm::length(f) > 1e-3f ? glm::normalize(f) : Vector2(0, 1);
}

// Horizontal offset of the catch zone from the rider's feet, turned with the rider.
Vector2 ZoneOffset(const TrackView& view, float yaw) {
    Vector3 o = view.catchOffset();
    float c = std::cos(yaw), s = std::sin(yaw);
    return {o.x * c + o.z * s, -o.x * s + o.z * c};
}

struct Move {
    Vector3 velocity;
};

// The moves a free runner may pick at the release: three speeds toward either edge.
int MovesOf(const TrackView& view, const AnimalSighting& a, Move* out) {
    if (a.rival) return 0;
    float ahead = a.position.z + 75;
    float half = view.HalfWidthAt(ahead);
    if (half <= 0) half = 20;
    float edges[2] = {std::max(a.position.x - 29, -half + 0.5f),
                      std::min(a.position.x + 29, half - 0.5f)};
    const float speeds[3] = {4.5f, 8.5f, 12.5f};
    int n = 0;
    for (float x : edges) {
        Vector2 dir = glm::normalize(Vector2(x - a.position.x, 75));
        for (float s : speeds) out[n++] = {Vector3(dir.x * s, 0, dir.y * s)};
    }
    return n;
}

Vector3 AnimalAt(const AnimalSighting& a, Vector3 newVelocity, float t) {
    // The crowd turns and speeds up within about a fifth of a second.
    // A standing animal (one that has not been given a move yet) takes longer to get going.
    const float blend = glm::length(a.velocity) < 1 ? 0.45f : 0.2f;
    float t0 = std::min(t, blend);
    return a.position + a.velocity * t0 + newVelocity * (t - t0);
}

}  // namespace

bool FlightPlan::BetterThan(const FlightPlan& o) const {
    if (value != o.value) return o.value < value;
    if (std::abs(probability - o.probability) > 1e-3f) return probability > o.probability;
    return catchTime < o.catchTime;
}

Vector3 FlightPlanner::RiderAt(Vector3 from, float yaw, float t) {
    return from + Vector3(std::sin(yaw) * kForwardSpeed * t, kUpSpeed * t - 0.5f * kGravity * t * t,
                          std::cos(yaw) * kForwardSpeed * t);
}

float FlightPlanner::LandingTime(float y0) {
    float disc = kUpSpeed * kUpSpeed + 2 * kGravity * std::max(0.0f, y0 - kLandHeight);
    return (kUpSpeed + std::sqrt(disc)) / kGravity;
}

float FlightPlanner::FirstSolidHit(const TrackView& view, Vector3 from, float yaw) {
    float land = LandingTime(from.y);
    Vector3 end = RiderAt(from, yaw, land);
    auto solids = view.SolidsBetween(std::min(from.z, end.z) - 2, std::max(from.z, end.z) + 2);
    if (solids.empty()) return kInf;
    for (float t = kStep; t < land; t += kStep) {
        Vector3 p = RiderAt(from, yaw, t);
        for (const Solid& s : solids)
            if (s.Contains(p, kRiderHalfWidth + 0.15f, kRiderHeight)) return t;
    }
    return kInf;
}

std::optional<FlightPlan> FlightPlanner::Best(const TrackView& view, Vector3 from, float yaw,
                                              float minProbability) {
    const float land = LandingTime(from.y);
    const float blocked = std::min(land - 0.05f, FirstSolidHit(view, from, yaw));
    const Vector2 zone = ZoneOffset(view, yaw);
    const float radius = view.catchRadius();
    std::optional<FlightPlan> best;
    for (const AnimalSighting& a : view.animals()) {
        // Out of any reach: more than a flight and a zone away.
        float dz = a.position.z - from.z;
        if (dz < -10 || dz > land * (kForwardSpeed + 14) + 8) continue;
        if (std::abs(a.position.x - from.x) > 45) continue;
        // An animal already inside the zone at the jump is forgotten by it: only one that
        // comes in afterwards can be caught.
        // The release is seen a frame later and the zone is tested on physics steps, so the
        // animal must stay out for a few frames of riding on.
        Vector2 fwd0 = FlatForward(a, a.velocity);
        bool inside = false;
        for (float t = 0; t <= 3 * kStep && !inside; t += kStep) {
            Vector2 c =
                Flat(from) + Vector2(std::sin(yaw), std::cos(yaw)) * (kForwardSpeed * t) + zone;
            inside = FlatDistanceToAnimal(c, Flat(a.position + a.velocity * t), fwd0,
                                          a.halfLength) < radius + a.radius + 0.4f;
        }
        if (inside) continue;
        Move moves[6];
        int n = MovesOf(view, a, moves);
        if (n == 0) continue;
        int caught = 0;
        float firstSure = kInf;
        for (int m = 0; m < n; ++m) {
            for (float t = kEarliestCatch; t < blocked; t += kStep) {
                Vector3 p = AnimalAt(a, moves[m].velocity, t);
                Vector2 fwd = FlatForward(a, moves[m].velocity);
                Vector2 c = Flat(RiderAt(from, yaw, t)) + zone;
                if (FlatDistanceToAnimal(c, Flat(p), fwd, a.halfLength) <
                    radius + a.radius - kMargin) {
                    ++caught;
                    firstSure = std::min(firstSure, t);
                    break;
                }
            }
        }
        float probability = float(caught) / float(n);
        if (a.chased) probability *= 0.6f;
        if (probability < minProbability || caught == 0) continue;
        FlightPlan plan{a.object, a.value, probability, firstSure};
        if (!best || plan.BetterThan(*best)) best = plan;
    }
    return best;
}

std::optional<float> FlightPlanner::MeetsInFlight(const TrackView& view, const AnimalSighting& a,
                                                  Vector3 rider, Vector3 riderVelocity) {
    float yaw = std::atan2(riderVelocity.x, riderVelocity.z);
    Vector2 zone = ZoneOffset(view, yaw);
    float radius = view.catchRadius();
    Vector2 fwd = FlatForward(a, a.velocity);
    // Inside already: the zone has counted it and will not choose it until it leaves.
    if (FlatDistanceToAnimal(Flat(rider) + zone, Flat(a.position), fwd, a.halfLength) <
        radius + a.radius)
        return std::nullopt;
    for (float t = 0; t < 2.5f; t += kStep) {
        float y = rider.y + riderVelocity.y * t - 0.5f * kGravity * t * t;
        if (y <= kLandHeight) return std::nullopt;
        Vector2 c = Flat(rider) + Flat(riderVelocity) * t + zone;
        Vector2 p = Flat(a.position) + Flat(a.velocity) * t;
        if (FlatDistanceToAnimal(c, p, fwd, a.halfLength) < radius + a.radius - kMargin) return t;
    }
    return std::nullopt;
}

float FlightPlanner::PressDelay(const TrackView& view, const AnimalSighting& chosen,
                                Vector3 mountPoint, Vector3 rider, Vector3 riderVelocity) {
    const float yaw = std::atan2(riderVelocity.x, riderVelocity.z);
    const Vector2 zone = ZoneOffset(view, yaw);
    const float radius = view.catchRadius();
    const Vector2 fwd = FlatForward(chosen, chosen.velocity);
    float limit = std::min(2.5f, FirstSolidHit(view, rider, yaw) - 0.05f);
    for (const AnimalSighting& other : view.animals()) {
        if (other.rival || other.object == chosen.object) continue;
        if (auto t = MeetsInFlight(view, other, rider, riderVelocity))
            limit = std::min(limit, *t - kStep);
    }
    float best = 0, nearest = kInf;
    bool wellInside = false;
    for (float t = 0; t < limit; t += kStep * 0.5f) {
        Vector3 r = rider + riderVelocity * t + Vector3(0, -0.5f * kGravity * t * t, 0);
        // Coming down onto its back ends the flight as surely as the ground does.
        if (r.y < mountPoint.y + 0.3f) break;
        Vector2 c = Flat(r) + zone;
        Vector2 p = Flat(chosen.position) + Flat(chosen.velocity) * t;
        // Past the rim the choice may be lost; keep a margin inside it.
        if (FlatDistanceToAnimal(c, p, fwd, chosen.halfLength) > radius + chosen.radius - 0.6f) {
            if (wellInside) break;
            continue;
        }
        wellInside = true;
        float d = glm::length(r - (mountPoint + chosen.velocity * t));
        if (d < nearest) {
            nearest = d;
            best = t;
        }
    }
    return best;
}

}  // namespace vt::bot
