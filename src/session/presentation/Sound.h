#pragma once
// One named entry of the audio manager's table; every field but `source` is scene data.
#include <memory>
#include <string>

#include "platform/audio/AudioClip.h"
#include "platform/audio/AudioSource.h"
#include "platform/core/Object.h"

namespace vt {

struct Sound {
    std::string name;  // compared exactly (case-sensitive)
    std::shared_ptr<const AudioClip> clip;
    float volume = 1;    // 0 .. 1
    float pitch = 1;     // 0 .. 3
    int Priority = 128;  // 0 .. 256
    bool loop = false;
    Ref<AudioSource> source;  // created at the manager's set-up
};

}  // namespace vt
