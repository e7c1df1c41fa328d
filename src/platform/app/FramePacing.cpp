/*
 * Works out how long a paced frame lasts and when the next one may start.
 */
#include "platform/app/FramePacing.h"

namespace vt {

FrameClock::duration FramePeriod(bool recording, double frameTime, bool realTime, bool vsync,
                                 int refreshHz) {
    using Seconds = std::chrono::duration<double>;
    if (recording) return std::chrono::duration_cast<FrameClock::duration>(Seconds(frameTime));
    if (!realTime || vsync) return FrameClock::duration::zero();
    return std::chrono::duration_cast<FrameClock::duration>(
        Seconds(1.0 / (refreshHz > 0 ? refreshHz : 60)));
}

FrameClock::time_point NextFrameSlot(FrameClock::time_point lastSlot, FrameClock::time_point now,
                                     FrameClock::duration period) {
    // With a 10 ms period, 35 ms after lastSlot still gives lastSlot + 10, already due; 45 ms
    // after gives now + 10.
    return now - lastSlot > 4 * period ? now + period : lastSlot + period;
}

}  // namespace vt
