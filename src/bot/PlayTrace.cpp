/*
 * Writes the autopilot's choices and outcomes to standard error, each method skipping its output
 * when the level is too low. The text comes from what the caller passes in, with the game clock
 * added to jump and frame lines; only Ended also searches the world, for lost animals. No state
 * but the level is kept, so a run's lines belong together by their order alone.
 */
#include "bot/PlayTrace.h"

#include <cstdio>

#include "bot/AutoPlayer.h"
#include "bot/FlightPlanner.h"
#include "bot/TrackView.h"
#include "platform/core/Time.h"
#include "platform/core/World.h"
#include "platform/physics/Rigidbody.h"

namespace vt::bot {

void PlayTrace::Run(size_t index, const RunRecord& r) const {
    if (level_ < 1) return;
    std::fprintf(stderr,
                 "autoplay run %zu: %d m, +%s coins, %d jumps, %d catches, ended %s, heap %llu\n",
                 index, r.distance, r.coinsEarned.ToString().c_str(), r.jumps, r.catches,
                 r.endedWhile.c_str(), (unsigned long long)r.memory.heapBytes);
}

void PlayTrace::Jump(float age, float clear, Vector3 from, float yaw, const FlightPlan& plan,
                     const std::string& bestAhead) const {
    if (level_ < 2) return;
    // An empty target and a root of no known kind both leave this unset, and the line then shows a
    // question mark.
    auto kind = plan.target ? KindOfRoot(*plan.target) : std::nullopt;
    std::fprintf(stderr,
                 "  jump t=%.2f age=%.2f clear=%.2f at (%.1f, %.1f) yaw=%.0f -> %s p=%.2f in %.2f "
                 "s, best ahead %s\n",
                 Time::time, age, clear, from.x, from.z, yaw * math::kRad2Deg,
                 kind ? std::string(InfoOf(*kind).name).c_str() : "?", plan.probability,
                 plan.catchTime, bestAhead.c_str());
}

void PlayTrace::Caught(GameObject* mount, bool aimed, float seconds) const {
    if (level_ < 2) return;
    std::fprintf(stderr, "  caught %s (aimed %s) in %.2f s\n", mount ? mount->name.c_str() : "?",
                 aimed ? "yes" : "no", seconds);
}

void PlayTrace::Stuck(Vector3 mountAt) const {
    if (level_ >= 2)
        std::fprintf(stderr, "  jump t=%.2f off a mount stuck at (%.1f, %.1f), nothing to aim at\n",
                     Time::time, mountAt.x, mountAt.z);
}

void PlayTrace::Dropped(float seconds) const {
    if (level_ >= 2) std::fprintf(stderr, "  dropped after %.2f s\n", seconds);
}

void PlayTrace::Frame(const RiderState& rider, GameObject* mount, bool flying,
                      bool mounting) const {
    if (level_ < 2) return;
    const Vector3 at = rider.transform->position();
    if (mount && !flying) {
        // Something shoving the mount far faster than any animal runs.
        auto* body = mount->GetComponent<Rigidbody>();
        Vector3 v = body ? body->velocity() : Vector3(0);
        // Height is left out so that a fall alone does not count: a velocity of (24, -40, 18) has
        // a horizontal length of 30 and prints nothing.
        if (glm::length(Vector3(v.x, 0, v.z)) > 30)
            std::fprintf(
                stderr,
                "  launched: %s at (%.1f %.1f %.1f) v (%.1f %.1f %.1f) %s, box trigger=%d\n",
                mount->name.c_str(), at.x, at.y, at.z, v.x, v.y, v.z,
                mounting ? "mounting" : "riding", int(rider.boxTrigger));
    }
    // The launch test above has already run at level 2; what follows prints per frame, so it needs
    // level 3 and a flight or mount in progress.
    if (level_ < 3 || !(flying || mounting)) return;
    Vector3 v = rider.velocity.value_or(Vector3(0));
    std::fprintf(
        stderr,
        "    t=%.3f %s (%.2f %.2f %.2f) v (%.1f %.1f %.1f) kinematic=%d trigger=%d zone=%d\n",
        Time::time, flying ? "fly" : "mount", at.x, at.y, at.z, v.x, v.y, v.z, int(rider.kinematic),
        int(rider.boxTrigger), int(rider.zoneActive));
}

void PlayTrace::Ended(World& world, const RiderState* rider, bool flying, bool glowed,
                      GameObject* target) const {
    if (level_ < 2) return;
    // A run that ended on a mount skips the fall line and goes straight to the lost animals.
    if (rider && flying) {
        Vector3 at = rider->transform->position();
        std::fprintf(stderr, "  fell at (%.1f %.2f %.1f) glowed=%d target=%s", at.x, at.y, at.z,
                     int(glowed), target ? target->name.c_str() : "gone");
        // The line is built in parts: the target's place and tag can be added only while it
        // exists, and the newline follows in either case.
        if (target) {
            Vector3 q = target->transform().position();
            std::fprintf(stderr, " at (%.1f %.1f) tag %s", q.x, q.z, target->tag.c_str());
        }
        std::fprintf(stderr, "\n");
    }
    // An animal with both flags set is listed as smashed.
    for (const LostAnimal& a : TrackView::Lost(world))
        std::fprintf(stderr, "  %s %s at (%.1f %.1f), ridden=%d rival=%d\n", a.name.c_str(),
                     a.smashed ? "smashed" : "fell", a.position.x, a.position.z, int(a.ridden),
                     int(a.rival));
}

}  // namespace vt::bot
