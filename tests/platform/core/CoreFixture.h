#pragma once
#include <string>
#include <vector>

#include "platform/core/Statics.h"
#include "platform/core/Time.h"
#include "platform/core/World.h"

namespace vt::test {

// A headless world stepped at a fixed 1/60 s, with a journal scripts write to.
struct CoreFixture {
    CoreFixture() { Time::Reset(); }
    std::vector<std::string> journal;  // outlives the world: OnDestroy writes to it
    World world;
    void Frames(int n, float dt = 1.0f / 60) {
        for (int i = 0; i < n; ++i) world.Step(dt);
    }
    void Seconds(float s, float dt = 1.0f / 60) { Frames(int(s / dt + 0.5f), dt); }
};

}  // namespace vt::test
