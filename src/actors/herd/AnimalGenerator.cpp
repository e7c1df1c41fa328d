/*
 * Spawns herd animals and rival mounts around the player from three timers: a coroutine and a 15 s
 * repeat begun in Start, and a 1.73 s repeat begun by PreAnimalGenerator. Before each spawn
 * MaxMinSet scans the ground and leaves the usable x range in minX and maxX, from which the
 * position is then drawn. Only animals placed ahead by AnimalGen join the static animalList, which
 * rival mounts fetch through GetAnimalList to find a target.
 */
#include "actors/herd/AnimalGenerator.h"

#include <algorithm>
#include <cmath>

#include "kinds/StoredKeys.h"
#include "platform/core/Random.h"
#include "platform/device/Device.h"
#include "platform/physics/Collider.h"
#include "progression/ModelRecords.h"
#include "session/game/GameManager.h"
#include "session/presentation/UIManager.h"

namespace vt {

DumpValue ToDumpValue(const AnimalList& list) {
    if (!list) return nullptr;
    DumpValue out = DumpValue::MakeArray();
    for (const Ref<GameObject>& g : *list) out.push_back(g ? DumpValue(g->name) : DumpValue());
    return out;
}

void AnimalGenerator::Start() {
    Animals.clear();
    // A new vector rather than a cleared one: rival mounts may still hold the old one through
    // their shared pointer.
    animalList = std::make_shared<std::vector<Ref<GameObject>>>();
    PreferenceStore& prefs = Device::Prefs();
    const Loaded<int32_t> played = Load(prefs, StoredKeys::GamePlayedCounter);
    if (played.ok()) {
        GamePlayedCounter = CountUp(StoredKeys::GamePlayedCounter, played.value);
        Store(prefs, StoredKeys::GamePlayedCounter, GamePlayedCounter);
    } else {
        // A value the load could not read stays stored; this scene counts as the first.
        GamePlayedCounter = StoredKeys::GamePlayedCounter.firstRun;
        if (played.found == Found::Absent)
            Store(prefs, StoredKeys::GamePlayedCounter, GamePlayedCounter);
    }
    // The counter is settled before this because the coroutine derives its interval from it.
    StartCoroutine(animalSpawnRate());
    InvokeRepeating(&AnimalGenerator::RivalGenerate, 0, 15);
}

Routine AnimalGenerator::animalSpawnRate() {
    for (;;) {
        AnimalGen();
        meter = std::min(UIManager::DistanceFloat / 1000, 1.0f);
        gameRunCount = std::min(float(GamePlayedCounter) / 100, 1.0f);
        // Distance and games played each take off at most one second: 500 units and 40 games give
        // 3 - 0.5 - 0.4 = 2.1 s. The loop also ticks outside a run, when AnimalGen returns at
        // once, so the first animal of a run may come up to one interval late.
        InstantiateRate = std::max(3 - meter - gameRunCount, 1.0f);
        co_await WaitSeconds{InstantiateRate};
    }
}

void AnimalGenerator::AnimalGen() {
    if (!GameManager::IsStart) return;
    addAnimalToList();
    if (Animals.empty()) return;  // no kind bought: nothing to place
    rand = Random::Range(0, int(Animals.size()));
    // The scan distance must match the spawn offset below, or x would be drawn from the ground's
    // width at another place.
    MaxMinSet(120);
    // An empty or reversed range gives minX (Random::Range answers its lower bound).
    int x = Random::Range(minX, maxX);
    GameObject& copy = Instantiate(
        Animals[rand], {float(x), 0.5f, player->transform().position().z + 120}, math::Identity());
    if (!animalList) animalList = std::make_shared<std::vector<Ref<GameObject>>>();
    animalList->push_back(&copy);
}

void AnimalGenerator::addAnimalToList() {
    Animals.clear();
    for (const AnimalKindInfo& info : kAnimalKinds)
        if (KindBought(info.kind)) Animals.push_back(TemplateOf(info.kind));
}

Prefab& AnimalGenerator::TemplateOf(AnimalKind kind) {
    // The macro that declares the members also fills this table, so the index is right as long as
    // AnimalKind numbers the kinds in the macro's order.
    static constexpr Prefab AnimalGenerator::*kTemplates[kAnimalKindCount] = {
#define VT_TEMPLATE_MEMBER(Name, lower, Family, Voice, Own) &AnimalGenerator::Name,
        VANTOOLA_KINDS(VT_TEMPLATE_MEMBER)
#undef VT_TEMPLATE_MEMBER
    };
    return this->*kTemplates[static_cast<int>(kind)];
}

void AnimalGenerator::MaxMinSet(int value) {
    // Inwards from the edge, first ground hit wins: the outermost, as with all 60 rays.
    Vector3 p = player->transform().position();
    // A side where no ray meets ground keeps its value from the previous scan, which may have been
    // made at another distance.
    for (int i = 29; i >= 0; --i)
        if (Physics::Raycast({p.x + i, p.y + 10, p.z + value}, -math::Up(), myHit) &&
            myHit.collider->gameObject().CompareTag("ground")) {
            // The 2 units keep spawns off the very edge: ground hit at x 14.7 gives 12 here, and
            // at -14.7 gives -12 on the other side.
            maxX = int(std::trunc(myHit.point.x)) - 2;
            break;
        }
    for (int i = -29; i <= 0; ++i)
        if (Physics::Raycast({p.x + i, p.y + 10, p.z + value}, -math::Up(), myHit) &&
            myHit.collider->gameObject().CompareTag("ground")) {
            minX = int(std::trunc(myHit.point.x)) + 2;
            break;
        }
}

void AnimalGenerator::RivalGenerate() {
    MaxMinSet(80);
    int i = Random::Range(0, 5);
    int x = Random::Range(minX, maxX);
    // The draw is over five whatever the list's size: with three templates, 3 and 4 place nothing
    // and that tick is skipped.
    if (i >= int(Rivals.size()) || !Rivals[i]) return;  // fewer than five templates given
    Instantiate(Rivals[i], {float(x), 0.5f, player->transform().position().z + 80},
                math::Identity());
}

void AnimalGenerator::PreAnimalGenerator() {
    // Nothing here ends the repeat; its ticks do nothing while a run is on.
    InvokeRepeating(&AnimalGenerator::preAnimalGen, 0, 1.73f);
}

void AnimalGenerator::preAnimalGen() {
    if (GameManager::IsStart) return;
    addAnimalToList();
    if (Animals.empty()) return;
    rand = Random::Range(0, int(Animals.size()));
    MaxMinSet(-40);
    int x = Random::Range(minX, maxX);
    Instantiate(Animals[rand], {float(x), 0.5f, player->transform().position().z - 40},
                math::Identity());
}

AnimalList AnimalGenerator::GetAnimalList() {
    auto fresh = std::make_shared<std::vector<Ref<GameObject>>>();
    if (animalList)
        for (const Ref<GameObject>& g : *animalList)
            if (g) fresh->push_back(g);
    // The caller shares this vector with the spawner, so animals placed later show up in it until
    // another fetch installs a newer one. Dropping dead entries into a copy leaves earlier
    // holders' vectors untouched.
    animalList = fresh;
    return fresh;
}

}  // namespace vt
