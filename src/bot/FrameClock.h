#pragma once
// Wall time of whole frames as the app runs them (input, scripts, physics, navigation, and in
// a window the drawing), measured between one frame's start and the next. Kept in a fixed
// histogram so that a long soak does not grow the heap it is watching.
#include <array>
#include <chrono>
#include <cstdint>

#include "platform/core/DumpValue.h"

namespace vt::bot {

class FrameHistogram {
public:
    void Add(double ms);
    uint64_t count() const { return count_; }
    double Percentile(double p) const;  // p in 0..1, in ms (bin upper edge)
    DumpValue ToDumpValue() const;

private:
    static constexpr double kBinMs = 0.02;
    static constexpr int kBins = 10000;  // up to 200 ms; longer frames land in the last bin
    std::array<uint32_t, kBins> bins_{};
    uint64_t count_ = 0;
    double sum_ = 0, max_ = 0;
};

class FrameClock {
public:
    // Called at the start of every frame; `loaded` says the frame that just ended loaded a scene.
    void Tick(bool loaded);
    const FrameHistogram& frames() const { return frames_; }
    const FrameHistogram& loads() const { return loads_; }

private:
    std::chrono::steady_clock::time_point last_{};
    bool started_ = false;
    FrameHistogram frames_, loads_;
};

}  // namespace vt::bot
