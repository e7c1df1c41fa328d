#pragma once
// The script on the scene's camera: each fixed step it eases towards its target plus an offset
// and turns either to look at the target or towards the fixed running angle.
#include "platform/core/Component.h"
#include "platform/core/GameObject.h"
#include "platform/core/Object.h"
#include "platform/core/Statics.h"
#include "platform/math/Math.h"

namespace vt {

class CameraFollow : public Behaviour {
public:
    Ref<GameObject> Target;   // what the camera follows and looks at (moves with the rider)
    float smoothSpeed = 3;    // position easing rate, per second
    Vector3 offset{0, 0, 0};  // wanted position relative to the target

    // The camera moves after the target.
    static inline bool Following = false;
    // The camera looks at the target; otherwise it turns to the running angle.
    static inline bool LookAt = false;

    void Start() override;
    void FixedUpdate() override;
    // Registered where declared: a relaunch puts each back, the dump prints each.
    [[maybe_unused]] static inline const bool registered_ =
        Statics::Register("CameraFollow", "Following", Following) &&
        Statics::Register("CameraFollow", "LookAt", LookAt);
};

}  // namespace vt
