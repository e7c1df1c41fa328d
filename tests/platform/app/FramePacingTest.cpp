#include <gtest/gtest.h>

#include "platform/app/FramePacing.h"

using namespace vt;
using namespace std::chrono_literals;

TEST(FramePeriod, OnlyWhatNothingElseHoldsBackIsPaced) {
    struct Case {
        const char* what;
        bool recording, realTime, vsync;
        int refreshHz;
        double hz;  // 0: not paced
    } cases[] = {
        {"menu or pause panel without vsync", false, true, false, 75, 75},
        {"a display that gives no rate", false, true, false, 0, 60},
        {"vsync already waits", false, true, true, 144, 0},
        {"a recording keeps its frame time", true, false, true, 144, 50},
        {"a recording without vsync", true, false, false, 30, 50},
        {"a replay runs as fast as it can", false, false, false, 60, 0},
    };
    for (const Case& c : cases) {
        const auto period = FramePeriod(c.recording, 1.0 / 50, c.realTime, c.vsync, c.refreshHz);
        if (c.hz == 0) {
            EXPECT_EQ(period, FrameClock::duration::zero()) << c.what;
        } else {
            EXPECT_NEAR(std::chrono::duration<double>(period).count(), 1 / c.hz, 1e-9) << c.what;
        }
    }
}

TEST(NextFrameSlot, KeepsTheRateCatchesUpALongFrameAndStartsAgainAfterAStall) {
    const FrameClock::time_point t0{10s};
    const auto p = std::chrono::duration_cast<FrameClock::duration>(1s) / 60;
    // Frames that take no time wait a whole period each: no faster than the rate.
    FrameClock::time_point slot = NextFrameSlot({}, t0, p);
    EXPECT_EQ(slot, t0 + p) << "the first frame counts from now";
    for (int i = 2; i <= 120; ++i) slot = NextFrameSlot(slot, slot, p);
    EXPECT_EQ(slot, t0 + 120 * p);
    // One frame took two periods: the next slot is already due, and the rate over both holds.
    const FrameClock::time_point late = slot + 2 * p;
    slot = NextFrameSlot(slot, late, p);
    EXPECT_EQ(slot, t0 + 121 * p);
    EXPECT_LT(slot, late);
    slot = NextFrameSlot(slot, late, p);
    EXPECT_EQ(slot, t0 + 122 * p);
    // After a stall the lost frames are not run back to back.
    const FrameClock::time_point woke = slot + 1s;
    EXPECT_EQ(NextFrameSlot(slot, woke, p), woke + p);
}
