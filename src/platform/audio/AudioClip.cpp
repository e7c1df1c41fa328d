/*
 * Holds a clip's samples, frees them on request and makes them again when read, while the frame
 * count taken at construction stays as it was.
 */
#include "platform/audio/AudioClip.h"

#include <utility>

#include "platform/core/Assert.h"

namespace vt {

AudioClip::AudioClip(std::string name, int sampleRate, std::vector<int16_t> samples,
                     std::function<std::vector<int16_t>()> remake)
    : name(std::move(name)),
      sampleRate(sampleRate),
      frames_(samples.size()),
      samples_(std::move(samples)),
      remake_(std::move(remake)) {}

const std::vector<int16_t>& AudioClip::Samples() const {
    if (samples_.empty() && frames_ > 0 && remake_) {
        samples_ = remake_();
        VT_ASSERT(samples_.size() == frames_, "a clip is made again the same");
    }
    return samples_;
}

void AudioClip::ReleaseSamples() const {
    // Swapping with an empty temporary frees the memory; clear() would keep the capacity.
    if (remake_) std::vector<int16_t>().swap(samples_);
}

}  // namespace vt
