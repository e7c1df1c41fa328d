/*
 * Checks that invokes, coroutine waits and fixed steps follow game time, not real time. A Clock
 * script notes Time::time whenever one of its callbacks runs, and the tests step the world by
 * chosen frame lengths and compare the notes. Time is global state that the CoreFixture
 * constructor resets, so a test has to create its fixture before it sets the time scale or the
 * step length.
 */
#include <gtest/gtest.h>

#include "CoreFixture.h"
#include "platform/core/GameObject.h"

using namespace vt;
using vt::test::CoreFixture;

namespace {

struct Clock : Behaviour {
    std::vector<float> fired, repeats, waits;
    int fixedSteps = 0;
    void Once() { fired.push_back(Time::time); }
    void Repeat() { repeats.push_back(Time::time); }
    void FixedUpdate() override { ++fixedSteps; }
    vt::Routine Wait(float s) {
        waits.push_back(Time::time);  // runs at once, inside StartCoroutine
        co_await WaitSeconds{s};
        waits.push_back(Time::time);
    }
};

Clock& MakeClock() { return GameObject::Create("clock").AddComponent<Clock>(); }

}  // namespace

TEST(Invoke, FiresAfterTheDelayInGameTime) {
    struct Case {
        float timeScale;
        // A delay counts in game time, so 0.1 s at a scale of 0.4 takes 0.1 / 0.4 = 0.25 real
        // seconds.
        float realSecondsUntilFired;  // for a 0.1 s delay
    } cases[] = {{1.0f, 0.1f}, {0.4f, 0.25f}};
    for (auto c : cases) {
        SCOPED_TRACE(c.timeScale);
        CoreFixture f;
        Clock& clock = MakeClock();
        Time::timeScale = c.timeScale;
        clock.Invoke(&Clock::Once, 0.1f);
        int frames = 0;
        // The limit of 600 frames, 6 s, makes a lost invoke fail the test instead of hanging it.
        while (clock.fired.empty() && frames < 600) {
            f.world.Step(1.0f / 100);
            ++frames;
        }
        // The call can only come on a frame, so it may be one 0.01 s frame off; the last 0.001 is
        // for rounding.
        EXPECT_NEAR(frames / 100.0f, c.realSecondsUntilFired, 0.011f);
    }
}

TEST(Invoke, TimeScaleZeroStopsInvokesWaitsAndFixedSteps) {
    CoreFixture f;
    Clock& clock = MakeClock();
    f.Frames(1);
    int steps = clock.fixedSteps;
    Time::timeScale = 0;
    clock.Invoke(&Clock::Once, 0.1f);
    clock.StartCoroutine(clock.Wait(0.1f));
    f.Seconds(5);
    EXPECT_TRUE(clock.fired.empty());
    // The one entry is the note taken before the wait. The wait itself has to stay pending through
    // five real seconds, then end once time runs again.
    EXPECT_EQ(clock.waits.size(), 1u);
    EXPECT_EQ(clock.fixedSteps, steps);
    EXPECT_EQ(Time::deltaTime, 0);
    Time::timeScale = 1;
    f.Seconds(0.2f);
    EXPECT_EQ(clock.fired.size(), 1u);
    EXPECT_EQ(clock.waits.size(), 2u);
}

TEST(Invoke, RepeatsAtPreviousFireTimePlusRateUntilCancelled) {
    // 1.73 s is no whole number of 1/60 s frames: a repeat counted from the frame it ran in
    // instead of from its own fire time loses up to a frame each time, and forty repeats
    // take it several frames off the schedule.
    constexpr float kRate = 1.73f, kFrame = 1.0f / 60;
    constexpr int kRepeats = 40;
    CoreFixture f;
    Clock& clock = MakeClock();
    clock.InvokeRepeating(&Clock::Repeat, 0, kRate);
    EXPECT_TRUE(clock.IsInvoking(&Clock::Repeat));
    EXPECT_FALSE(clock.IsInvoking(&Clock::Once));
    f.Frames(1);
    ASSERT_EQ(clock.repeats.size(), 1u) << "delay 0 fires in the same frame";
    // The 39 intervals take 67.47 s, or 4048.2 frames. The extra half frame makes Seconds round up
    // to 4049, so the fortieth repeat is reached while the next is still far off.
    f.Seconds(kRate * (kRepeats - 1) + kFrame / 2);
    ASSERT_EQ(clock.repeats.size(), size_t(kRepeats));
    for (int k = 0; k < kRepeats; ++k) {
        // Each repeat runs in the first frame at or after its slot k × rate.
        const float late = clock.repeats[k] - k * kRate;
        EXPECT_GE(late, -1e-3f) << "repeat " << k;
        EXPECT_LT(late, kFrame + 1e-3f) << "repeat " << k;
    }
    clock.CancelInvoke(&Clock::Repeat);
    EXPECT_FALSE(clock.IsInvoking(&Clock::Repeat));
    f.Seconds(3 * kRate);
    EXPECT_EQ(clock.repeats.size(), size_t(kRepeats));
}

TEST(Invoke, CallsOfADestroyedBehaviourAreDropped) {
    CoreFixture f;
    Clock& clock = MakeClock();
    std::vector<float>* sink = &clock.fired;
    (void)sink;
    Ref<Clock> handle = &clock;
    clock.Invoke(&Clock::Once, 0.5f);
    // The object goes at the end of the first frame, long before the invoke is due at 0.5 s.
    Destroy(clock.gameObject());
    f.Seconds(1);  // would crash or fire into freed memory
    EXPECT_FALSE(handle);
}

TEST(Routines, StartSynchronouslyAndWaitInGameTime) {
    CoreFixture f;
    Clock& clock = MakeClock();
    f.Frames(1);
    float t0 = Time::time;
    clock.StartCoroutine(clock.Wait(0.5f));
    ASSERT_EQ(clock.waits.size(), 1u) << "the body runs up to its first wait at once";
    Time::timeScale = 0.5f;
    f.Seconds(0.9f);
    EXPECT_EQ(clock.waits.size(), 1u) << "0.9 real s at half speed is 0.45 game s";
    f.Seconds(0.2f);
    ASSERT_EQ(clock.waits.size(), 2u);
    // At half speed a 1/60 s frame is 1/120 s of game time, which is the most the wait can
    // overrun.
    EXPECT_NEAR(clock.waits[1] - t0, 0.5f, 1.0f / 120 + 1e-4);
}

TEST(Routines, EndWithTheirOwnersDeactivation) {
    CoreFixture f;
    Clock& clock = MakeClock();
    clock.StartCoroutine(clock.Wait(0.1f));
    // Switching the object off ends the routine for good. Switching it on again does not resume
    // it, so the second note never comes although 1 s is ten times the wait.
    clock.gameObject().SetActive(false);
    clock.gameObject().SetActive(true);
    f.Seconds(1);
    EXPECT_EQ(clock.waits.size(), 1u);
}

TEST(Time, DeltaIsClampedToAThirdOfASecondAndFixedStepCanChange) {
    CoreFixture f;
    Clock& clock = MakeClock();
    f.Frames(1, 0.02f);  // one whole step, nothing left over
    int before = clock.fixedSteps;
    // The 2 s frame counts as 1/3 s. Sixteen steps use 0.32 s of it, and the remaining 0.0133 s
    // carries over.
    f.world.Step(2.0f);  // a hitch
    EXPECT_FLOAT_EQ(Time::deltaTime, 1.0f / 3);
    EXPECT_EQ(clock.fixedSteps - before, 16) << "1/3 s of 0.02 s steps, 1/75 s left over";
    // The remainder is kept when the step length changes: 0.0133 + 0.06 = 0.0733 s holds fourteen
    // steps of 0.005 s.
    Time::fixedDeltaTime = 0.005f;
    before = clock.fixedSteps;
    f.Frames(3, 0.02f);
    EXPECT_EQ(clock.fixedSteps - before, 14) << "(1/75 + 0.06) s of 0.005 s steps";
}
