/*
 * Pairs a shared mesh with a material it points to but does not own.
 */
#pragma once
#include <memory>

#include "platform/core/Component.h"
#include "platform/render/Material.h"
#include "platform/render/Mesh.h"

namespace vt {

class MeshRenderer : public Component {
public:
    std::shared_ptr<const Mesh> mesh;
    Material* material = nullptr;
};

}  // namespace vt
