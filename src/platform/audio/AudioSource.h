#pragma once
// Source state as the scripts see it. The model keeps time itself (game clock), so headless
// runs and tests see the same isPlaying as a real device; the sound backend mirrors it.
#include <cstdint>
#include <memory>

#include "platform/audio/AudioClip.h"
#include "platform/core/Component.h"

namespace vt {

class AudioSource : public Component {
public:
    std::shared_ptr<const AudioClip> clip;
    float volume = 1;
    float pitch = 1;
    int priority = 128;
    bool loop = false;
    bool mute = false;

    void Play();  // from the beginning, also when already playing
    void Stop();
    void Pause();
    void UnPause();
    bool isPlaying() const { return playing_ && !paused_; }
    bool isPaused() const { return paused_; }
    float time() const { return position_; }  // seconds into the clip
    // Bumped by Play, so the backend can tell a restart from a source that plays on.
    uint32_t playSerial() const { return playSerial_; }
    // Real seconds of playback; pitch speeds the clip up.
    void Advance(float realDt);

protected:
    void OnAttached() override;
    void OnDetached() override;

private:
    bool playing_ = false, paused_ = false;
    float position_ = 0;
    uint32_t playSerial_ = 0;
};

// Muffles everything heard while enabled (beside the AudioListener, on the main camera).
class AudioLowPassFilter : public Component {
public:
    float cutoffFrequency = 1200;  // Hz
};

}  // namespace vt
