#pragma once
// The model part of a herd animal. Under `root` it adds, as the root's first two children:
//   [0] the model object, named after the kind, with the Animator (triggers "run", "wild",
//       "dead"); its first child chain Rig / Spine / Saddle / MountPoint ends at the mount
//       point (root -> model -> Rig -> Spine -> Saddle -> MountPoint), and its second child
//       "Body" carries the body renderer with the kind's body material;
//   [1] "Shadow", the blob under the animal (switched off when the animal is smashed).
// Call it before adding any other child to the root. `groundY` is where the feet stand in
// the root's frame (the model's origin is at its feet).
#include <memory>
#include <string_view>

#include "platform/core/GameObject.h"
#include "platform/render/Mesh.h"
#include "scene/art/AnimalLooks.h"

namespace vt::art {

GameObject& BuildAnimalModel(GameObject& root, std::string_view kind, float groundY = 0);

// The body mesh of a kind (tests and previews).
std::shared_ptr<const Mesh> AnimalBodyMesh(std::string_view kind);

}  // namespace vt::art
