/*
 * Checks how the follow camera turns and moves, using one target and one camera in a bare scene.
 * The start step switches on the static flags Following and LookAt, so a test changes them only
 * after the first frame.
 */
#include <gtest/gtest.h>

#include "session/presentation/CameraFollow.h"
#include "support/RideFixture.h"

using namespace vt;
using vt::test::RideFixture;

namespace {

struct CameraScene {
    // Declared first, so the fixture exists before the objects below are created and outlives
    // them.
    RideFixture f;
    GameObject& target = GameObject::Create("Target");
    GameObject& camera = GameObject::Create("Main Camera");
    CameraFollow& follow = camera.AddComponent<CameraFollow>();
    CameraScene() {
        target.transform().SetPosition({0, 1, 10});
        follow.Target = &target;
        follow.offset = {0, 12, -14};
        f.Frames(1);  // the start step switches both on
    }
};

const Quaternion kRunning = math::Euler(52, -20, 0);

}  // namespace

TEST(CameraFollow, StartFollowsAndLooksThenTurnsToTheRunningAngleAt30PerSecond) {
    CameraScene s;
    EXPECT_TRUE(CameraFollow::Following);
    EXPECT_TRUE(CameraFollow::LookAt);
    CameraFollow::LookAt = false;  // the run begins
    s.camera.transform().SetRotation(math::Identity());
    float before = math::Angle(math::Identity(), kRunning);
    // One second at 30 degrees per second; the tolerance of 0.7 leaves room for about one 0.02 s
    // step, which turns 0.6 degrees.
    s.f.Seconds(1);
    EXPECT_NEAR(math::Angle(s.camera.transform().rotation(), kRunning), before - 30, 0.7f);
    s.f.Seconds(before / 30);
    Quaternion q = s.camera.transform().rotation();
    EXPECT_EQ(q, kRunning) << "held exactly once reached";
}

TEST(CameraFollow, SnapsOntoTheRunningAngleWithinTheDotThreshold) {
    CameraScene s;
    CameraFollow::LookAt = false;
    CameraFollow::Following = false;
    // A tenth of a degree off counts as arrived, so the exact angle is expected.
    s.camera.transform().SetRotation(kRunning * math::AngleAxis(0.1f, {0, 1, 0}));
    Vector3 at = s.camera.transform().position();
    s.f.Frames(2);
    EXPECT_EQ(s.camera.transform().rotation(), kRunning);
    EXPECT_EQ(s.camera.transform().position(), at) << "not following: it stays where it is";
}

TEST(CameraFollow, AFullStepOfEasingLandsOnTheOffset) {
    CameraScene s;
    s.follow.smoothSpeed = 50;  // 50 x 0.02 s = 1
    s.f.Frames(2);
    Vector3 p = s.camera.transform().position();
    // Target plus offset: x is 0, y is 1 + 12 = 13 and z is 10 - 14 = -4.
    EXPECT_NEAR(p.x, 0, 1e-4);
    EXPECT_NEAR(p.y, 13, 1e-4);
    EXPECT_NEAR(p.z, -4, 1e-4);
}
