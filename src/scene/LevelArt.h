#pragma once
// Dresses the level's pieces with the shared art meshes, scaled to each piece's size.
#include "platform/core/GameObject.h"

namespace vt::scene {

void BuildGroundVisual(GameObject& parent, float width, float length);
void BuildSlopeVisual(GameObject& parent, bool right, float width, float length);
void BuildWaterVisual(GameObject& parent, float width, float length);
void BuildRock(GameObject& parent, float size);
void BuildTree(GameObject& parent, float size, bool acacia);
void BuildLog(GameObject& parent, float length);
void BuildWall(GameObject& parent, float length);
void BuildBush(GameObject& parent, float size);
void BuildCoinBox(GameObject& parent, float size);

}  // namespace vt::scene
