/*
 * Enlists animators with their world and runs their two clocks: an accepted trigger restarts
 * stateTime but leaves cycle running.
 */
#include "platform/render/Animator.h"

#include <algorithm>

#include "platform/core/World.h"

namespace vt {

void Animator::OnAttached() { gameObject().world().Enlist(this); }
void Animator::OnDetached() { gameObject().world().Delist(this); }

void Animator::SetTrigger(std::string_view name) {
    if (std::find(triggers.begin(), triggers.end(), name) == triggers.end()) return;
    fired.emplace_back(name);
    state = std::string(name);
    stateTime = 0;
}

void Animator::Advance(float dt) {
    const float step = dt * speed;
    stateTime += step;
    cycle += step;
    // Called last, so the clip poses from this frame's times.
    if (pose) pose(*this);
}

}  // namespace vt
