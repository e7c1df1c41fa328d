// The picture between physics steps: the same straight ride dumped at consecutive frames,
// each look a fresh first launch quit one frame later than the one before.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "GameFolder.h"
#include "Scenarios.h"

namespace vt::e2e {
namespace {

using nlohmann::json;

float Z(const json& v) { return v.at(2).get<float>(); }

// Largest over smallest of the frame-to-frame advances.
float Unevenness(const std::vector<float>& z) {
    float lo = 1e9f, hi = 0;
    for (size_t i = 1; i < z.size(); ++i) {
        lo = std::min(lo, z[i] - z[i - 1]);
        hi = std::max(hi, z[i] - z[i - 1]);
    }
    return lo > 0 ? hi / lo : 1e9f;
}

TEST(DrawnMotion, RiderAndCameraAdvanceEvenlyWhileTheSimulationSteps) {
    // Five seconds in, the rider rides the starting buffalo straight on at 18 units a second;
    // frames of 1/60 s against steps of 1/50 s leave one frame in six without a step.
    Script ride;
    ride.Click(kStart, "StartButton");
    std::vector<float> drawnRider, drawnCamera, simulatedRider;
    for (int frames = 300; frames <= 312; ++frames) {
        PlayResult r = GameFolder().Play(ride, {"--frames", std::to_string(frames)});
        ASSERT_EQ(r.process.exitCode, 0) << r.process.Describe();
        const json& d = r.dump;
        ASSERT_EQ(d.at("rider").at("parent"), "MountPoint") << "frame " << frames;
        drawnRider.push_back(Z(d.at("drawn").at("rider")));
        drawnCamera.push_back(Z(d.at("drawn").at("camera")));
        simulatedRider.push_back(Z(d.at("rider").at("position")));
    }
    EXPECT_LE(Unevenness(drawnCamera), 1.15f);
    EXPECT_LE(Unevenness(drawnRider), 1.15f);
    EXPECT_GT(Unevenness(simulatedRider), 5.0f);  // the steps themselves stay as they were
    // The picture runs behind the simulation by less than one step.
    for (size_t i = 0; i < drawnRider.size(); ++i) {
        EXPECT_LE(drawnRider[i], simulatedRider[i] + 1e-3f);
        EXPECT_GE(drawnRider[i], simulatedRider[i] - 18 * 0.02f - 1e-3f);
    }
}

}  // namespace
}  // namespace vt::e2e
