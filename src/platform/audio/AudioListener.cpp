#include "platform/audio/AudioListener.h"

#include "platform/core/World.h"

namespace vt {

AudioListener* AudioListener::Find(World& world) {
    for (AudioListener* l : world.Registry<AudioListener>())
        if (l->isActiveAndEnabled() && !l->gameObject().destroyed()) return l;
    return nullptr;
}

void AudioListener::OnAttached() { gameObject().world().Registry<AudioListener>().push_back(this); }
void AudioListener::OnDetached() {
    std::erase(gameObject().world().Registry<AudioListener>(), this);
}

}  // namespace vt
