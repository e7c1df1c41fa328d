#pragma once
// A material is a named asset that scripts swap on renderers (`material = Golden`).
#include <string>

#include "platform/math/Math.h"

namespace vt {

struct Material {
    std::string name;
    Vector4 color{1, 1, 1, 1};  // multiplies the vertex colours
    Vector3 emission{0, 0, 0};  // added after lighting
    float shininess = 0;        // 0: matte
    bool unlit = false;
    float vertexColour = 1;  // how much the vertex colours show: 0 gives the plain colour
};

}  // namespace vt
