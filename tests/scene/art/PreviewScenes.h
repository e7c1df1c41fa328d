#pragma once
// Small scenes that show the generated art, for the render tests and the preview tool.
#include <string>
#include <vector>

#include "platform/core/World.h"
#include "platform/ui/Ui.h"

namespace vt::preview {

// A camera tagged "MainCamera" at `position` looking at `target`.
GameObject& AddCamera(World& world, Vector3 position, Vector3 target, float fov = 50);
// Every kind, one row per family, standing on a patch of ground, seen three-quarters on.
// Returns the roots in shop order.
std::vector<GameObject*> AnimalLineup(World& world);
// One animal of each family side by side, close up.
std::vector<GameObject*> FamilyCloseUp(World& world, const std::vector<std::string>& kinds);

// The rider in each of its poses (riding, fly, catch, dead, fall1 ... fall5), after
// `seconds` of animation; returns the animators in that order.
std::vector<GameObject*> RiderPoses(World& world);
// The props side by side.
void PropLineup(World& world);
// Every UI picture on a plain background, with its name under it.
void SpriteSheet(World& world);
// A UI element under `parent` (a canvas or another element).
GameObject& UiElement(World& world, GameObject& parent, const std::string& name, Vector2 position,
                      Vector2 size, const std::string& sprite = "", const std::string& text = "",
                      float fontSize = 48);
// A run as the player sees it: track, props, `animals` herd animals ahead of the rider, a
// rival, particles and a HUD. Returns the herd roots.
// `kinds` herd kinds are used in shop order (1 to 20).
std::vector<GameObject*> RunScene(World& world, int animals, bool hud = true, int kinds = 20);

}  // namespace vt::preview
