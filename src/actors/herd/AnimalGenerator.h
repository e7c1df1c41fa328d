#pragma once
// Keeps the herd coming: while a run is on, an animal of a bought kind 120 units ahead of the
// player at an interval shrinking from 3 s towards 1 s; a rival mount 80 ahead every 15 s; and
// after a fall, an animal 40 behind every 1.73 s.
#include <vector>

#include "actors/herd/AnimalController.h"
#include "kinds/AnimalKind.h"
#include "platform/core/Component.h"
#include "platform/core/GameObject.h"
#include "platform/core/Object.h"
#include "platform/core/Routine.h"
#include "platform/core/Statics.h"
#include "platform/core/World.h"
#include "platform/physics/Physics.h"

namespace vt {

class AnimalGenerator : public Behaviour {
public:
    // One template per kind, in shop order.
#define VT_KIND_TEMPLATE(Name, lower, Family, Voice, Own) Prefab Name;
    VANTOOLA_KINDS(VT_KIND_TEMPLATE)
#undef VT_KIND_TEMPLATE
    Ref<GameObject> player;       // spawn positions are relative to it
    std::vector<Prefab> Animals;  // the admitted templates, rebuilt before every spawn
    int rand = 0;
    RaycastHit myHit;
    int minX = 0, maxX = 0;
    float InstantiateRate = 0;   // seconds between spawns
    int GamePlayedCounter = 0;   // scene loads since installation, this one included
    std::vector<Prefab> Rivals;  // rival mounts; the first five are used

    // Shrink the player's catch zone: the run's length and the games played, each 0..1.
    static inline float meter = 0;
    static inline float gameRunCount = 0;
    // The animals placed ahead during this scene, in placement order.
    static inline AnimalList animalList{};

    void Start() override;

    Routine animalSpawnRate();
    void RivalGenerate();
    void AnimalGen();
    AnimalList GetAnimalList();
    void preAnimalGen();
    void MaxMinSet(int value);
    void PreAnimalGenerator();
    void addAnimalToList();
    Prefab& TemplateOf(AnimalKind kind);  // the template member named after the kind
    // Registered where declared: a relaunch puts each back, the dump prints each.
    [[maybe_unused]] static inline const bool registered_ =
        Statics::Register("AnimalGenerator", "meter", meter) &&
        Statics::Register("AnimalGenerator", "gameRunCount", gameRunCount) &&
        Statics::Register("AnimalGenerator", "animalList", animalList);
};

// The state dump lists the herd by object name (null where an animal is gone).
DumpValue ToDumpValue(const AnimalList& list);

}  // namespace vt
