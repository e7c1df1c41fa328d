#pragma once
// Moves every audio source on by real time and mirrors it to the sound device. Without a
// device (headless, or none found) the sources still keep time, silently.
#include <memory>
#include <vector>

#include "platform/core/World.h"

namespace vt {
class AudioSource;
}

namespace vt {

enum class AudioOutput {
    None,      // no device: models only
    Device,    // the default sound device; silent after one warning when there is none
    Loopback,  // renders on demand (RenderLoopback), for tests
};

class AudioSystem : public Subsystem {
public:
    explicit AudioSystem(World& world, AudioOutput output = AudioOutput::Device);
    ~AudioSystem() override;
    AudioSystem(const AudioSystem&) = delete;

    void LateFrame(float dt) override;
    void OnComponentDestroyed(Component& c) override;

    // True while sources are really heard (or rendered, for the loopback device).
    bool hasDevice() const;
    // Loopback only: the next `frames` frames of the mix, stereo interleaved, in [-1, 1].
    std::vector<float> RenderLoopback(int frames);
    static constexpr int kLoopbackRate = 44100;

    // Gain at 5 kHz that the filter's cutoff maps to (the device's low-pass reference).
    static float LowPassGainHF(float cutoffHz);

    // The player's mix, each in [0, 1] over every source's own volume: looping sources (the
    // background music and ambience) take the music volume, the rest the effects volume.
    static void SetMix(float music, float effects);
    static float MixFor(const AudioSource& source);

private:
    struct Backend;
    World& world_;
    std::unique_ptr<Backend> backend_;
};

}  // namespace vt
