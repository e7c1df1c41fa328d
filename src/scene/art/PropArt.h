#pragma once
// Meshes of the world around the herd, shared by every copy (one draw call per kind):
//   "ground"      grass tile 40 x 40, top at y = 0, x and z in [-20, 20]
//   "track"       trodden dirt strip 14 wide (x) and 40 long (z), just above the grass
//   "grass"       a tuft of blades          "flowers"  a few flowers
//   "rock", "rockLarge", "boulder"          obstacles of about 1, 2 and 3.5 units
//   "tree"        leafy tree, 6 tall        "acacia"   flat-topped savanna tree, 7 tall
//   "bush"        low bush                  "log"      fallen trunk 4 long along x
//   "wall"        stone wall 6 long (x), 1.4 tall, 0.8 thick, base at y = 0
//   "water"       pond surface 10 x 10 at y = 0 (use the "Water" material)
//   "valleyRight", "valleyLeft"  a slope falling away on the +x / -x side, 20 long
//   "coinBox"     wooden crate 1.2 on a side with a coin on each face, base at y = 0
//   "coin"        a coin 0.8 across standing in the xy plane
//   "catchZone"   dashed ring on the ground, radius 2.7 (use "CatchZone")
//   "shadow"      unit blob (use "Shadow")
#include <memory>
#include <string_view>

#include "platform/core/GameObject.h"
#include "platform/render/Material.h"
#include "platform/render/Mesh.h"

namespace vt::art {

// The named mesh, or null (after a warning line) for a name that is not one.
std::shared_ptr<const Mesh> MeshFor(std::string_view name);
// Half the width of the track's middle that never dips under the grass, with a margin.
constexpr float kTrackSolidHalfWidth = 5.5f;
// The "ground" tile for a block that stretches it `xScale` times across under a "track":
// the strip of kTrackSolidHalfWidth either side of the middle is left out, since the track
// always hides it.
std::shared_ptr<const Mesh> GroundUnderTrack(float xScale);
// The material that suits MeshFor(name).
Material* MaterialFor(std::string_view name);
// An object named `name` under `parent` (or at the root when null) drawing MeshFor(mesh).
GameObject& AddProp(World& world, GameObject* parent, std::string_view mesh, std::string name,
                    Vector3 localPosition);

// The alert sign shown over a ridden animal: an object named "Alert" under `parent` with an
// Animator (trigger "alert"), `height` above the parent's origin. Built inactive.
GameObject& BuildAlertSign(GameObject& parent, float height);

}  // namespace vt::art
