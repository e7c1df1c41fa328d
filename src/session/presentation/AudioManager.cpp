/*
 * Gives each entry of the sound list an audio source of its own and drives those sources, one by
 * name or all in a walk. Awake has to run first, since it creates the sources; until then the
 * calls find empty references and skip them. The stored sound setting is checked when a sound is
 * started, not when it is stopped, paused or muted.
 */
#include "session/presentation/AudioManager.h"

#include "kinds/StoredKeys.h"
#include "platform/core/GameObject.h"
#include "platform/core/Log.h"
#include "platform/core/World.h"
#include "platform/device/Device.h"

namespace vt {
DumpValue ToDumpValue(const Ref<AudioManager>& manager) {
    if (!manager) return nullptr;
    return manager->gameObject().name;
}

void AudioManager::Awake() {
    // A reload brings a second manager: the first one keeps playing and this one goes.
    if (instance) {
        // Returning here leaves the second manager without sources, and instance still points at
        // the first.
        Destroy(gameObject());
        return;
    }
    instance = this;
    DontDestroyOnLoad(gameObject());
    for (Sound& s : sounds) {
        AudioSource& source = gameObject().AddComponent<AudioSource>();
        s.source = &source;
        source.clip = s.clip;
        source.volume = s.volume;
        source.pitch = s.pitch;
        source.priority = s.Priority;
        source.loop = s.loop;
    }
}

// The first match wins, so a later entry with the same name can't be reached by name. The pointer
// goes into the vector and holds only while the list is not resized.
Sound* AudioManager::Find(const std::string& name) {
    for (Sound& s : sounds)
        if (s.name == name) return &s;
    return nullptr;
}

void AudioManager::Play(const std::string& name) {
    Sound* s = Find(name);
    if (!s) {
        Log::Warning("Sound : " + name + "Not Found!!!");
        return;
    }
    // Read on every call, so a changed setting counts from the next Play. A stored value that
    // can't be read, or one other than 1, keeps the sound silent.
    const Loaded<int32_t> sound = Load(Device::Prefs(), StoredKeys::Sound, false);
    if (sound.found == Found::Absent || (sound.ok() && sound.value == 1)) {
        if (s->source) s->source->Play();
    }
}

void AudioManager::Stop(const std::string& name) {
    Sound* s = Find(name);
    if (!s) {
        Log::Warning("Sound : " + name + "Not Found!!!");
        return;
    }
    if (s->source) s->source->Stop();
}

void AudioManager::StopAll() {
    for (Sound& s : sounds)
        if (s.source) s.source->Stop();
}

void AudioManager::Pause() {
    for (Sound& s : sounds) {
        if (!s.source) continue;
        // The menu music goes on under the pause menu; the test is on the clip's asset name.
        if (s.source->clip && s.source->clip->name == "Main") continue;
        s.source->Pause();
    }
}

void AudioManager::UnPause() {
    for (Sound& s : sounds)
        if (s.source) s.source->UnPause();
}

void AudioManager::MuteOn() {
    for (Sound& s : sounds)
        if (s.source) s.source->mute = true;
}

void AudioManager::MuteOff() {
    for (Sound& s : sounds)
        if (s.source) s.source->mute = false;
}

// The pitch is assigned, not multiplied, so calling this twice still gives 0.9.
void AudioManager::SlowOn() {
    for (Sound& s : sounds)
        if (s.source) s.source->pitch = 0.9f;
}

void AudioManager::SlowOff() {
    for (Sound& s : sounds)
        if (s.source) s.source->pitch = 1.0f;
}

}  // namespace vt
