#pragma once
// What the autopilot saw and did, on standard error, for tuning it and for finding out why a
// run went wrong. Level 1 (--verbose): a line per run; 2: also every jump, catch and fall;
// 3: also the rider in every frame of a flight or a mount.
#include <string>

#include "platform/core/GameObject.h"
#include "platform/math/Math.h"

namespace vt {
class World;
}  // namespace vt

namespace vt::bot {

struct RunRecord;
struct FlightPlan;
struct RiderState;

class PlayTrace {
public:
    explicit PlayTrace(int level) : level_(level) {}
    int level() const { return level_; }

    void Run(size_t index, const RunRecord& r) const;
    void Jump(float age, float clear, Vector3 from, float yaw, const FlightPlan& plan,
              const std::string& bestAhead) const;
    void Caught(GameObject* mount, bool aimed, float seconds) const;
    void Dropped(float seconds) const;
    void Stuck(Vector3 mountAt) const;
    // The rider's state in a frame of the run (flying, mounting or riding).
    void Frame(const RiderState& rider, GameObject* mount, bool flying, bool mounting) const;
    // Why a run ended: where the rider came down and which animals crashed or fell.
    void Ended(World& world, const RiderState* rider, bool flying, bool glowed,
               GameObject* target) const;

private:
    int level_ = 0;
};

}  // namespace vt::bot
