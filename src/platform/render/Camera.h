#pragma once
#include "platform/core/Component.h"
#include "platform/math/Math.h"

namespace vt {

class Camera : public Component {
public:
    float fieldOfView = 60;  // vertical, degrees
    float nearClip = 0.3f;
    float farClip = 400;
    Vector3 background{0.55f, 0.75f, 0.95f};
    Vector3 fogColor{0.72f, 0.84f, 0.95f};
    float fogStart = 120, fogEnd = 330;
    // The camera tagged "MainCamera" that is active, or null.
    static Camera* main();
};

}  // namespace vt
