#include "bot/RidePlanner.h"

#include <cmath>

namespace vt::bot {
namespace {

constexpr float kStep = 1.0f / 30;
constexpr float kValleyMargin = 2.5f;  // the valley test looks straight down from the body's centre

}  // namespace

float RidePlanner::ClearTime(const TrackView& view, Vector3 from, float yaw, float speed,
                             float bodyRadius, bool wild) {
    Vector3 dir(std::sin(yaw), 0, std::cos(yaw));
    auto solids = view.SolidsBetween(from.z - 2, from.z + speed * kHorizon + 4);
    // A tagged animal that is slower along z than the mount by more than the crash threshold
    // (15) is as bad as a rock. The margin covers its speed changes.
    float crashBelow = (wild ? 22.0f : 18.0f) * dir.z - 13.0f;
    for (float t = 0; t < kHorizon; t += kStep) {
        Vector3 p = from + dir * (speed * t);
        float half = view.HalfWidthAt(p.z);
        if (half <= 0 || std::abs(p.x) > half - kValleyMargin) return t;
        for (const Solid& s : solids)
            if (s.ContainsXZ(p.x, p.z, bodyRadius + 0.5f)) return t;
        for (const AnimalSighting& a : view.animals()) {
            if (a.rival || a.velocity.z > crashBelow) continue;
            Vector3 q = a.position + a.velocity * t;
            if (std::abs(q.x - p.x) < bodyRadius + a.radius + 0.4f &&
                std::abs(q.z - p.z) < a.halfLength + a.radius + 1.5f)
                return t;
        }
    }
    return kHorizon;
}

HeadingChoice RidePlanner::Choose(const TrackView& view, Vector3 animalPosition,
                                  Vector3 riderPosition, float currentYaw, float speed,
                                  float bodyRadius, bool wild) {
    // With nothing to catch along any heading, head for the best animal ahead, so that it
    // comes into reach, and keep off the edges where few animals run.
    const AnimalSighting* lure = nullptr;
    for (const AnimalSighting& a : view.animals()) {
        float dz = a.position.z - riderPosition.z;
        if (a.rival || dz < 12 || dz > 70) continue;
        if (!lure || lure->value < a.value ||
            (lure->value == a.value && dz < lure->position.z - riderPosition.z))
            lure = &a;
    }
    float lureYaw = 0;
    if (lure) {
        Vector3 soon = lure->position + lure->velocity * 1.0f;
        lureYaw = std::atan2(soon.x - animalPosition.x, std::max(4.0f, soon.z - animalPosition.z));
    }
    HeadingChoice best;
    bool have = false;
    float bestScore = -1e30f;
    const float step = 10 * math::kDeg2Rad;
    for (float deg = -kMaxYawDegrees; deg <= kMaxYawDegrees + 0.1f; deg += 10) {
        float yaw = deg * math::kDeg2Rad;
        // Turning takes a moment: judge the new heading from a little way on.
        float clear = ClearTime(view, animalPosition, yaw, speed, bodyRadius, wild);
        Vector3 soon = riderPosition + Vector3(std::sin(yaw), 0, std::cos(yaw)) * (speed * 0.25f);
        auto aim = FlightPlanner::Best(view, soon, yaw, 0.66f);
        // Safety dominates; among safe headings the catch's value (in orders of magnitude),
        // then its odds, then staying near the current heading.
        float score = clear * 1000;
        if (aim) score += 10 + float(aim->value.Log()) * 4 + aim->probability * 6;
        score -= std::abs(yaw - currentYaw) / step * 0.3f;
        if (lure) score -= std::abs(yaw - lureYaw) / step * 1.5f;
        float endX = animalPosition.x + std::sin(yaw) * speed * kHorizon;
        score -= std::max(0.0f, std::abs(endX) - 12) * 0.5f;
        if (!have || score > bestScore) {
            have = true;
            bestScore = score;
            best = {yaw, clear, aim};
        }
    }
    return best;
}

}  // namespace vt::bot
