#pragma once
// The game's materials: process-lifetime assets that renderers point at and scripts swap.
// Animal bodies take the eleven body materials (GlobalMaterial and the ten <Kind>Material of
// the zebra and giraffe kinds); their colours are in the meshes, so the materials are near
// white. "Golden" is the catch highlight.
#include <string_view>
#include <vector>

#include "platform/render/Material.h"

namespace vt::art {

// The named material, or null (after a warning line) for a name that is not one.
Material* GetMaterial(std::string_view name);
// The eleven body materials, in the order the rider's slots list them.
const std::vector<std::string_view>& BodyMaterialNames();
// The body material an animal of this kind wears: "<Kind>Material" for the zebra and giraffe
// families, "GlobalMaterial" otherwise.
Material* BodyMaterialFor(std::string_view kind);

}  // namespace vt::art
