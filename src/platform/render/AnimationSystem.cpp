#include "platform/render/AnimationSystem.h"

#include "platform/render/Animator.h"
#include "platform/render/ParticleSystem.h"

namespace vt {

void AnimationSystem::LateFrame(float dt) {
    for (GameObject* go : world_.Objects()) {
        if (!go->activeInHierarchy() || go->destroyed()) continue;
        for (auto& c : go->components()) {
            if (!c->enabled) continue;
            if (auto* a = dynamic_cast<Animator*>(c.get()))
                a->Advance(dt);
            else if (auto* p = dynamic_cast<ParticleSystem*>(c.get()))
                p->Advance(dt);
        }
    }
}

}  // namespace vt
