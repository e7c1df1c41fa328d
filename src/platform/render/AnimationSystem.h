#pragma once
// Step 6 of the frame: moves every active animator and particle system on by the frame's
// game time.
#include "platform/core/World.h"

namespace vt {

class AnimationSystem : public Subsystem {
public:
    explicit AnimationSystem(World& world) : world_(world) {}
    void LateFrame(float dt) override;

private:
    World& world_;
};

}  // namespace vt
