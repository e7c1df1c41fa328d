/*
 * Expands a fixed table into the list of sounds, fetching each clip by the row's own name, so
 * renaming a row changes both the clip asked for and the name the sound carries.
 */
#include "scene/SoundTable.h"

#include "scene/art/Sounds.h"

namespace vt::scene {

std::vector<Sound> SoundTable() {
    struct Row {
        const char* name;
        float volume;
        int priority;
        bool loop;
    };
    // The "Main" entry's clip is itself named "Main": pausing keeps that clip playing.
    const Row rows[] = {
        {"Main", 0.45f, 0, true},       {"jungle", 0.35f, 64, true},
        {"Run", 0.5f, 96, true},        {"Coin", 0.8f, 128, false},
        {"jump", 0.7f, 128, false},     {"catch", 0.8f, 128, false},
        {"Alert", 0.8f, 100, false},    {"Cow", 0.9f, 128, false},
        {"Zebra", 0.9f, 128, false},    {"Giraffe", 0.9f, 128, false},
        {"Elephant", 0.9f, 128, false}, {"NewBest", 0.8f, 128, false},
    };
    std::vector<Sound> sounds;
    // The returned list keeps the order of the rows, with "Main" first.
    for (const Row& r : rows) {
        Sound s;
        s.name = r.name;
        s.clip = art::GetClip(r.name);
        s.volume = r.volume;
        s.pitch = 1;
        s.Priority = r.priority;
        s.loop = r.loop;
        // Each pass starts a fresh Sound, so nothing reads this one after the move.
        sounds.push_back(std::move(s));
    }
    return sounds;
}

}  // namespace vt::scene
