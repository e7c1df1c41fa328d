#pragma once
// Animator state that scripts drive with `speed` and named triggers. The animation system
// advances it every frame (step 6) and calls the clip, which poses the model's transforms.
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/core/Component.h"

namespace vt {

class Animator : public Component {
public:
    float speed = 1;
    // Triggers this animator understands; SetTrigger ignores any other name.
    std::vector<std::string> triggers;
    void SetTrigger(std::string_view name);

    // The state started by the last accepted trigger ("" before any) and its age in
    // animation seconds (game time x speed).
    std::string state;
    float stateTime = 0;
    float cycle = 0;                 // free-running phase in animation seconds
    std::vector<std::string> fired;  // every accepted trigger, in order (tests read it)

    // Poses the model from `state`, `stateTime` and `cycle`; set by the scene's art.
    std::function<void(Animator&)> pose;
    void Advance(float dt);

protected:
    void OnAttached() override;
    void OnDetached() override;
};

}  // namespace vt
