#pragma once
// The one seeded random source of a run, so that a seed replays a run exactly.
#include <cstdint>
#include <random>

namespace vt {

class Random {
public:
    static void InitState(uint64_t seed);
    // Uniform in the closed range [min, max].
    static float Range(float min, float max);
    // Uniform in the half-open range [min, max); min when the range is empty.
    static int Range(int min, int max);
    static std::mt19937_64& Engine();
};

}  // namespace vt
