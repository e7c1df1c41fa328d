#pragma once
// Small deterministic noise for patterns and textures (no global random state).
#include "platform/math/Math.h"

namespace vt::art {

float Hash(Vector3 p);        // in [0, 1)
float ValueNoise(Vector3 p);  // smooth, in [0, 1]
float ValueNoise2(Vector2 p);
// Cellular noise: distance to the nearest feature point (about 0 to 1), and the distance to
// the border between the two nearest cells (0 on a border).
float CellDistance(Vector3 p);
float CellEdge(Vector3 p);

}  // namespace vt::art
