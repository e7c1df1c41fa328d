#include "platform/render/AnimationSystem.h"

#include "platform/render/Animator.h"
#include "platform/render/ParticleSystem.h"

namespace vt {

void AnimationSystem::LateFrame(float dt) {
    // Copies: a pose or a particle never adds one, but stay safe if it ever does.
    for (Animator* a : std::vector<Animator*>(Animator::All()))
        if (a->isActiveAndEnabled() && !a->gameObject().destroyed() && &a->gameObject().world() == &world_)
            a->Advance(dt);
    for (ParticleSystem* p : std::vector<ParticleSystem*>(ParticleSystem::All()))
        if (p->isActiveAndEnabled() && !p->gameObject().destroyed() && &p->gameObject().world() == &world_)
            p->Advance(dt);
}

}  // namespace vt
