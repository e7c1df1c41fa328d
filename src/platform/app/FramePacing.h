#pragma once
// How fast a window's frames come where nothing else holds them back. Swaps that wait for the
// display (vsync) keep a window to its refresh rate; without vsync (a virtual display, some
// drivers) the loop would draw as fast as the machine can, the main menu and the pause panel
// included, so it sleeps between frames instead.
#include <chrono>

namespace vt {

using FrameClock = std::chrono::steady_clock;

// Zero when the loop needs no pacing. A recording steps its fixed frame time, so it keeps to
// that in real time; a game stepping real time without vsync keeps to the display's refresh
// rate (60 Hz when the display does not say).
FrameClock::duration FramePeriod(bool recording, double frameTime, bool realTime, bool vsync,
                                 int refreshHz);

// When the next frame may start, one period after the last one's slot: a frame that ran long
// is caught up by the next ones, unless the loop fell far behind (the first frame, a stall),
// which counts from now again.
FrameClock::time_point NextFrameSlot(FrameClock::time_point lastSlot, FrameClock::time_point now,
                                     FrameClock::duration period);

}  // namespace vt
