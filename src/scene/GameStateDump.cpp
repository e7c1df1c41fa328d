/*
 * Adds a snapshot of the running game to a dump: what the sounds are doing, the animals on the
 * track, where things are drawn, and the rider with its mount. It reads the live world and writes
 * one key per part. The first three keys are written whatever the scene holds; the last two need a
 * rider.
 */
#include "scene/GameStateDump.h"

#include "actors/herd/AnimalController.h"
#include "actors/herd/BuffaloController.h"
#include "actors/riders/PlayerController.h"
#include "kinds/AnimalKind.h"
#include "platform/audio/AudioSource.h"
#include "platform/core/World.h"
#include "platform/physics/Rigidbody.h"
#include "platform/render/Camera.h"
#include "session/presentation/AudioManager.h"

namespace vt::scene {
namespace {

DumpValue Vec(Vector3 v) { return DumpValue::Array{v.x, v.y, v.z}; }

}  // namespace

void AddGameState(World& world, DumpValue& dump) {
    DumpValue sounds = DumpValue::MakeObject();
    if (AudioManager::instance) {
        for (const Sound& s : AudioManager::instance->sounds) {
            // An entry without a source is passed over before it can claim its name, so a later
            // entry of the same name that has one is still listed.
            if (sounds.contains(s.name) || !s.source) continue;  // the first entry of a name counts
            sounds[s.name] = DumpValue::Object{{"playing", s.source->isPlaying()},
                                               {"paused", s.source->isPaused()},
                                               {"muted", s.source->mute},
                                               {"pitch", s.source->pitch}};
        }
    }
    dump["sounds"] = sounds;

    // Every animal on the track, the tutorial buffalo included while it runs.
    DumpValue herd = DumpValue::MakeArray();
    for (Behaviour* b : world.behaviours()) {
        if (!b || (!dynamic_cast<AnimalController*>(b) && !dynamic_cast<BuffaloController*>(b)))
            continue;
        GameObject& a = b->gameObject();
        if (!a.activeInHierarchy() || a.destroyed()) continue;
        // An animal for which no kind is found stays in the list, with an empty kind.
        auto kind = KindOfRoot(a);
        herd.push_back(DumpValue::Object{{"name", a.name},
                                         {"kind", kind ? std::string(InfoOf(*kind).name) : ""},
                                         {"tag", a.tag},
                                         {"position", Vec(a.transform().position())}});
    }
    dump["herd"] = herd;

    // Where the picture of this frame shows them (blended between fixed steps).
    const DrawBlend blend = world.drawBlend();
    DumpValue drawn = DumpValue::MakeObject();
    auto* player = world.FindObjectOfType<PlayerController>();
    if (player) drawn["rider"] = Vec(player->transform().DrawnPosition(blend));
    if (Camera* camera = Camera::main())
        drawn["camera"] = Vec(camera->transform().DrawnPosition(blend));
    dump["drawn"] = drawn;

    // Without a rider neither "rider" nor "ridden" is written; a null "ridden" means there is a
    // rider but it hangs on nothing.
    if (!player) return;
    Transform& t = player->transform();
    auto* rb = player->gameObject().GetComponent<Rigidbody>();
    dump["rider"] = DumpValue::Object{{"position", Vec(t.position())},
                                      {"velocity", Vec(rb ? rb->velocity() : Vector3(0))},
                                      {"parent", t.parent() ? t.parent()->gameObject().name : ""}};
    if (t.parent()) {
        // The rider's direct parent, named above, may be a mount point within the animal, so the
        // climb goes to the root, where the kind and the body are looked up.
        GameObject& animal = t.root().gameObject();
        auto kind = KindOfRoot(animal);
        auto* body = animal.GetComponent<Rigidbody>();
        dump["ridden"] = DumpValue::Object{{"kind", kind ? std::string(InfoOf(*kind).name) : ""},
                                           {"name", animal.name},
                                           {"position", Vec(animal.transform().position())},
                                           {"velocity", Vec(body ? body->velocity() : Vector3(0))}};
    } else {
        dump["ridden"] = nullptr;
    }
}

}  // namespace vt::scene
