#pragma once
// Templates of the herd: one per kind, rival mounts carrying a rival rider, and the tutorial
// buffalo. Each keeps the animal layout the scripts rely on: the model as the root's first
// child, named after the kind; the body renderer as the model's second child; the mount
// point five first-children deep; the shadow (switched off when smashed) as the second child.
#include <string_view>

#include "platform/core/World.h"
#include "platform/math/Math.h"

namespace vt::scene {

// World scale of every mount point (see BuildAnimalRoot).
constexpr float kMountPointScale = 40;

Prefab AnimalPrefab(std::string_view kind);
// A herd animal of `kind` with `RivalRide` set, tagged as taken, and a rival rider in `shirt`
// colour at its mount point.
Prefab RivalMountPrefab(std::string_view kind, Vector3 shirt);
// The inactive "TutorialBuffalo" with its own script, at `position`.
GameObject& BuildTutorialBuffalo(Vector3 position);
// Puts the animal body, collider, agent and effects on a fresh root (shared by the above).
GameObject& BuildAnimalRoot(std::string name, std::string_view kind);

}  // namespace vt::scene
