/*
 * Times the gap between successive ticks and files each gap in one of two fixed-bin histograms,
 * whose percentiles come from walking the bins upwards.
 */
#include "bot/FrameClock.h"

#include <algorithm>
#include <cmath>

namespace vt::bot {

void FrameHistogram::Add(double ms) {
    int bin = std::clamp(int(ms / kBinMs), 0, kBins - 1);
    ++bins_[bin];
    ++count_;
    sum_ += ms;
    max_ = std::max(max_, ms);
}

double FrameHistogram::Percentile(double p) const {
    if (count_ == 0) return 0;
    uint64_t want = uint64_t(std::ceil(p * double(count_))), seen = 0;
    for (int i = 0; i < kBins; ++i) {
        seen += bins_[i];
        // A 16.71 ms frame sits in bin 835 and reads back as its upper edge, 16.72. The floor of 1
        // keeps p = 0 from stopping at an empty first bin.
        if (seen >= std::max<uint64_t>(want, 1)) return (i + 1) * kBinMs;
    }
    return max_;
}

DumpValue FrameHistogram::ToDumpValue() const {
    return DumpValue::Object{
        {"count", count_},           {"meanMs", count_ ? sum_ / double(count_) : 0.0},
        {"p50Ms", Percentile(0.5)},  {"p95Ms", Percentile(0.95)},
        {"p99Ms", Percentile(0.99)}, {"maxMs", max_}};
}

void FrameClock::Tick(bool loaded) {
    auto now = std::chrono::steady_clock::now();
    // The first tick has no earlier start to measure from.
    if (started_) {
        double ms = std::chrono::duration<double, std::milli>(now - last_).count();
        (loaded ? loads_ : frames_).Add(ms);
    }
    started_ = true;
    last_ = now;
}

}  // namespace vt::bot
