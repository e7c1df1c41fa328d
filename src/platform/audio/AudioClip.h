#pragma once
// Mono 16-bit sound data with an asset name (the audio manager tests the "Main" clip's name).
#include <cstdint>
#include <string>
#include <vector>

namespace vt {

struct AudioClip {
    std::string name;
    int sampleRate = 44100;
    std::vector<int16_t> samples;
    float length() const { return sampleRate ? float(samples.size()) / sampleRate : 0; }
};

}  // namespace vt
