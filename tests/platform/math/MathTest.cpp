/*
 * Checks the math helpers for rotation, interpolation, damping and stepping against values worked
 * out by hand. Vector results go through ExpectNear, which compares them component by component.
 * Rotations are judged by their Euler angles, by the vectors they turn, by the angle between them
 * or by the size of a dot product. The tests share no state, so they can run in any order.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "platform/math/Math.h"

using namespace vt;

namespace {
void ExpectNear(Vector3 a, Vector3 b, float eps = 1e-3f) {
    EXPECT_NEAR(a.x, b.x, eps);
    EXPECT_NEAR(a.y, b.y, eps);
    EXPECT_NEAR(a.z, b.z, eps);
}
}  // namespace

TEST(Euler, RoundTripsIntoZeroTo360) {
    struct Case {
        Vector3 in, out;
    } cases[] = {
        {{40, 50, 0}, {40, 50, 0}},    // a valley fall to the right
        {{40, -50, 0}, {40, 310, 0}},  // to the left
        {{52, -20, 0}, {52, 340, 0}},  // the camera's running angle
        {{0, 0, 0}, {0, 0, 0}},       {{-30, 200, 10}, {330, 200, 10}},
        {{10, 20, 30}, {10, 20, 30}},
    };
    // EulerAngles reports angles from 0 up to 360, so a y of -50 comes back as -50 + 360 = 310 and
    // an x of -30 as 330.
    for (auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.in.x << "," << c.in.y << "," << c.in.z);
        ExpectNear(math::EulerAngles(math::Euler(c.in)), c.out);
    }
}

TEST(Euler, AxesFollowTheGameFrame) {
    // Positive y turns +z toward +x; positive x pitches the nose down.
    ExpectNear(math::Euler(0, 90, 0) * math::Forward(), {1, 0, 0});
    ExpectNear(math::Euler(90, 0, 0) * math::Forward(), {0, -1, 0});
    // z is applied first, then x, then y.
    Quaternion q = math::Euler(40, 50, 0);
    Vector3 f = q * math::Forward();
    // Pitching down by 40 degrees takes the unit forward vector to y = -sin 40, about -0.643; the
    // yaw leaves that height alone.
    EXPECT_NEAR(f.y, -std::sin(40 * math::kDeg2Rad), 1e-4);
    EXPECT_NEAR(std::atan2(f.x, f.z) * math::kRad2Deg, 50, 1e-3);
    Quaternion expected = math::AngleAxis(50, {0, 1, 0}) * math::AngleAxis(40, {1, 0, 0});
    // q and -q are the same rotation, so only the size of the dot product counts, not its sign.
    EXPECT_NEAR(std::abs(math::Dot(q, expected)), 1, 1e-6);
}

TEST(Rotations, LookRotationSlerpAndRotateTowards) {
    Quaternion look = math::LookRotation({1, 0, 1});
    ExpectNear(math::EulerAngles(look), {0, 45, 0});
    ExpectNear(math::LookRotation({0, 0, 0}) * math::Forward(), {0, 0, 1});

    Quaternion a = math::Identity(), b = math::Euler(0, 90, 0);
    ExpectNear(math::EulerAngles(math::Slerp(a, b, 0.5f)), {0, 45, 0});
    ExpectNear(math::EulerAngles(math::Slerp(a, b, 2.0f)), {0, 90, 0});            // clamped
    ExpectNear(math::EulerAngles(math::SlerpUnclamped(a, b, 1.5f)), {0, 135, 0});  // not
    EXPECT_NEAR(math::Angle(math::RotateTowards(a, b, 30), a), 30, 1e-3);
    // The step of 100 degrees is more than the 90 between a and b, so the result has to be b
    // itself.
    EXPECT_NEAR(std::abs(math::Dot(math::RotateTowards(a, b, 100), b)), 1, 1e-6);
}

TEST(VectorSlerp, TurnsDirectionAndMovesLengthLinearly) {
    Vector3 r = math::Slerp({10, 0, 0}, {0, 0, 20}, 0.5f);
    EXPECT_NEAR(glm::length(r), 15, 1e-3);
    EXPECT_NEAR(std::atan2(r.z, r.x) * math::kRad2Deg, 45, 1e-3);
    ExpectNear(math::Slerp({1, 2, 3}, {4, 5, 6}, 1.5f), {4, 5, 6});
}

TEST(SmoothDamp, ApproachesWithoutOvershoot) {
    for (float start : {-60.0f, -3.0f, 12.0f, 45.0f}) {
        float x = start, v = 0;
        for (int i = 0; i < 600; ++i) {
            float next = math::SmoothDamp(x, 0, v, 0.4f, INFINITY, 1.0f / 60);
            ASSERT_LE(std::abs(next), std::abs(x)) << "moved away at step " << i;
            // The product turns negative only when next and start have opposite signs, that is,
            // once the target has been crossed.
            ASSERT_GE(next * start, 0) << "crossed the target at step " << i;
            x = next;
        }
        EXPECT_NEAR(x, 0, 1e-3);
    }
    // A huge step comes close but never passes the target.
    float v = 0;
    float x = math::SmoothDamp(10, 0, v, 0.4f, INFINITY, 5);
    EXPECT_GE(x, 0);
    EXPECT_LT(x, 0.1f);
}

TEST(SmoothDamp, MatchesTheClosedFormSpring) {
    float v = 0;
    float x = math::SmoothDamp(3, 0, v, 0.4f, INFINITY, 1.0f / 60);
    float omega = 2 / 0.4f, k = omega / 60;
    float decay = 1 / (1 + k + 0.48f * k * k + 0.235f * k * k * k);
    // With omega 5 and v starting at 0, temp is 5 * 3 / 60 = 0.25 and decay about 0.920, so x ends
    // near 3.25 * 0.920 = 2.99 and v near -1.15.
    float temp = (omega * 3) / 60;
    EXPECT_NEAR(x, (3 + temp) * decay, 1e-6);
    EXPECT_NEAR(v, (-omega * temp) * decay, 1e-5);
}

TEST(MoveTowards, StopsOnTheTarget) {
    ExpectNear(math::MoveTowards(Vector3{0, 0, 1}, Vector3{0, 0, 0}, 0.4f), {0, 0, 0.6f});
    // Only 0.1 is left and the step is 0.4, so the result is the target and not z -0.3 beyond it.
    ExpectNear(math::MoveTowards(Vector3{0, 0, 0.1f}, Vector3{0, 0, 0}, 0.4f), {0, 0, 0});
}
