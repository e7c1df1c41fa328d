#pragma once
// Owns every sound of the game by name. The first manager set up survives scene loads; the one
// each later load brings removes itself, so sources, mute flags and pitches carry over runs.
#include <string>
#include <vector>

#include "platform/core/Component.h"
#include "platform/core/Object.h"
#include "platform/core/Statics.h"
#include "session/presentation/Sound.h"

namespace vt {

class AudioManager : public Behaviour {
public:
    // Scene data; the order decides which entry a name finds and the walk of the all-sound calls.
    std::vector<Sound> sounds;

    // The surviving manager; empty until the first one is set up.
    static inline Ref<AudioManager> instance{};

    void Awake() override;

    void Play(const std::string& name);  // gated by the stored "Sound" (absent or 1 plays)
    void Stop(const std::string& name);
    void StopAll();
    void Pause();  // all but the source whose clip is named "Main"
    void UnPause();
    void MuteOn();
    void MuteOff();
    void SlowOn();   // pitch 0.9
    void SlowOff();  // pitch 1.0, not the entry's own

private:
    Sound* Find(const std::string& name);
    // Registered where declared: a relaunch puts each back, the dump prints each.
    [[maybe_unused]] static inline const bool registered_ =
        Statics::Register("AudioManager", "instance", instance);
};

DumpValue ToDumpValue(const Ref<AudioManager>& manager);

}  // namespace vt
