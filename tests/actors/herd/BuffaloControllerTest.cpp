/*
 * Follows the tutorial buffalo through one ride: the alert is on by 5.1 s, wild mode has started
 * by 8.2 s, and a swipe still turns the animal after that.
 */
#include <gtest/gtest.h>

#include "support/RideFixture.h"

using namespace vt;
using vt::test::RideFixture;

TEST(TutorialBuffalo, GoesWildAtEightSecondsButKeepsItsPace) {
    RideFixture f;
    f.Ground();
    f.Managers(true, true);
    GameObject& buffalo = f.TutorialBuffalo({0, 0.5f, 0});
    BuffaloController& c = *buffalo.GetComponent<BuffaloController>();
    c.Active = true;
    f.StartRun(false);  // a tutorial run: steering applies all the same
    f.Seconds(5.1f);
    EXPECT_TRUE(c.Alert->activeSelf());
    // 5.1 + 3.1 = 8.2 s, just past the change at eight seconds.
    f.Seconds(3.1f);
    ASSERT_TRUE(c.wildMode);
    EXPECT_EQ(RideFixture::Vibrations(), std::vector<int>{40});
    Animator& model = *buffalo.transform().GetChild(0).gameObject().GetComponent<Animator>();
    EXPECT_EQ(model.fired.back(), "wild");
    EXPECT_NEAR(model.speed, 0.9f, 1e-6);
    f.Seconds(0.5f);
    // Measured half a second into wild mode, so a change of pace would show here.
    EXPECT_NEAR(glm::length(buffalo.GetComponent<Rigidbody>()->velocity()), 18, 1e-3);

    f.Move(10);
    f.Frames(1);
    EXPECT_GT(RideFixture::Yaw(buffalo.transform()), 2) << "swipes steer it during the tutorial";
}
