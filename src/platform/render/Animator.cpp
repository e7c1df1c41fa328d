#include <vector>

#include "platform/render/Animator.h"

#include <algorithm>

namespace vt {

namespace {
std::vector<Animator*>& LiveAnimators() {
    static std::vector<Animator*> live;
    return live;
}
}  // namespace

const std::vector<Animator*>& Animator::All() { return LiveAnimators(); }
void Animator::OnAttached() { LiveAnimators().push_back(this); }
void Animator::OnDetached() { std::erase(LiveAnimators(), this); }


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
    if (pose) pose(*this);
}

}  // namespace vt
