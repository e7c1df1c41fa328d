#pragma once
// Mono 16-bit sound data with an asset name (the audio manager tests the "Main" clip's name).
// A sound device copies the samples when it first plays the clip, and without a device nobody
// reads them: a clip that can make its samples again then lets them go and keeps its length.
#include <cstddef>
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

namespace vt {

class AudioClip {
public:
    // `remake` gives the same samples again; without it they are kept.
    AudioClip(std::string name, int sampleRate, std::vector<int16_t> samples,
              std::function<std::vector<int16_t>()> remake = {});

    std::string name;
    int sampleRate = 44100;

    size_t frames() const { return frames_; }
    float length() const { return sampleRate ? float(frames_) / sampleRate : 0; }
    // The samples, made again if they were let go.
    const std::vector<int16_t>& Samples() const;
    // Lets the samples go if they can be made again. Clips are shared between sources but
    // only the main thread reads or lets go their samples.
    void ReleaseSamples() const;
    bool holdsSamples() const { return !samples_.empty(); }

private:
    size_t frames_ = 0;
    mutable std::vector<int16_t> samples_;
    std::function<std::vector<int16_t>()> remake_;
};

}  // namespace vt
