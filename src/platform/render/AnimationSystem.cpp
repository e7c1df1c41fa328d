#include "platform/render/AnimationSystem.h"

#include "platform/render/Animator.h"
#include "platform/render/ParticleSystem.h"

namespace vt {

void AnimationSystem::LateFrame(float dt) {
    // By index: a pose or a particle never adds one, but one added would simply run too.
    // Nothing leaves before the frame's destroy step.
    const std::vector<Animator*>& animators = world_.Registry<Animator>();
    for (size_t i = 0; i < animators.size(); ++i)
        if (Animator* a = animators[i]; a->isActiveAndEnabled() && !a->gameObject().destroyed())
            a->Advance(dt);
    const std::vector<ParticleSystem*>& particles = world_.Registry<ParticleSystem>();
    for (size_t i = 0; i < particles.size(); ++i)
        if (ParticleSystem* p = particles[i];
            p->isActiveAndEnabled() && !p->gameObject().destroyed())
            p->Advance(dt);
}

}  // namespace vt
