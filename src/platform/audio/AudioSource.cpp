/*
 * Keeps playing, paused and position state by arithmetic alone; Advance moves the position on and
 * loops or ends the clip.
 */
#include "platform/audio/AudioSource.h"

#include <cmath>

#include "platform/core/World.h"

namespace vt {

void AudioSource::OnAttached() { gameObject().world().Enlist(this); }
void AudioSource::OnDetached() { gameObject().world().Delist(this); }

void AudioSource::Play() {
    playing_ = true;
    paused_ = false;
    position_ = 0;
    ++playSerial_;
}

void AudioSource::Stop() {
    playing_ = false;
    paused_ = false;
    position_ = 0;
}

void AudioSource::Pause() {
    if (playing_) paused_ = true;
}

void AudioSource::UnPause() {
    if (playing_ && paused_) paused_ = false;
}

void AudioSource::Advance(float realDt) {
    if (!playing_ || paused_ || realDt <= 0) return;
    const float len = clip ? clip->length() : 0;
    // A missing or empty clip ends here, which also keeps a zero length out of fmod.
    if (len <= 0) {
        playing_ = false;
        position_ = 0;
        return;
    }
    position_ += realDt * pitch;
    if (position_ < len) return;
    if (loop) {
        // Keeps the overshoot: 2.1 s into a 2 s clip becomes 0.1.
        position_ = std::fmod(position_, len);
    } else {
        playing_ = false;
        position_ = 0;
    }
}

}  // namespace vt
