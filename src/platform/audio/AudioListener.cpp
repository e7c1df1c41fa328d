/*
 * Enlists a listener with its world while attached, and finds the one to hear from by searching
 * that registry in order.
 */
#include "platform/audio/AudioListener.h"

#include "platform/core/World.h"

namespace vt {

AudioListener* AudioListener::Find(World& world) {
    for (AudioListener* l : world.Registry<AudioListener>())
        if (l->isActiveAndEnabled() && !l->gameObject().destroyed()) return l;
    return nullptr;
}

void AudioListener::OnAttached() { gameObject().world().Enlist(this); }
void AudioListener::OnDetached() { gameObject().world().Delist(this); }

}  // namespace vt
