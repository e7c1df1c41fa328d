#include "platform/core/Random.h"

namespace vt {

std::mt19937_64& Random::Engine() {
    static std::mt19937_64 engine(1);
    return engine;
}

void Random::InitState(uint64_t seed) { Engine().seed(seed); }

float Random::Range(float min, float max) {
    if (!(max > min)) return min;
    // 24 random bits over [0, 1] inclusive, so that both ends can come up.
    uint64_t bits = Engine()() >> 40;
    float t = float(bits) / float((1u << 24) - 1);
    return min + (max - min) * t;
}

int Random::Range(int min, int max) {
    if (max <= min) return min;
    uint64_t span = uint64_t(int64_t(max) - int64_t(min));
    return int(int64_t(min) + int64_t(Engine()() % span));
}

}  // namespace vt
