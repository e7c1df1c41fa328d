#pragma once
// Triangle meshes with normals and vertex colours; shared between renderers of one model kind
// so that the backend can draw every copy in one instanced call.
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "platform/math/Math.h"

namespace vt {

struct Vertex {
    Vector3 position;
    Vector3 normal;
    Vector4 color;
};

struct Mesh {
    std::string name;
    std::vector<Vertex> vertices;
    std::vector<uint32_t> indices;
    uint64_t id = NextId();  // the backend keys its buffers on this
    // A coarser copy drawn instead beyond lodDistance from the camera (null: none).
    std::shared_ptr<const Mesh> lod;
    float lodDistance = 0;
    static uint64_t NextId();
};

}  // namespace vt
