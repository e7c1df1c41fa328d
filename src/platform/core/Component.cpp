/*
 * Passes a script's invokes and routines on to the world of its game object, with the script
 * itself as their owner. These calls dereference the game object, so the component must be
 * attached first.
 */
#include "platform/core/Component.h"

#include "platform/core/GameObject.h"
#include "platform/core/World.h"

namespace vt {

Transform& Component::transform() const { return gameObject_->transform(); }

// Before Attach sets gameObject_ it is null, and the component counts as inactive.
bool Component::isActiveAndEnabled() const {
    return enabled && gameObject_ && gameObject_->activeInHierarchy();
}

void Behaviour::Schedule(InvokeKey key, std::function<void()> fn, float delay, float rate) {
    gameObject().world().AddInvoke(*this, key, std::move(fn), delay, rate);
}
void Behaviour::Cancel(const InvokeKey& key) { gameObject().world().CancelInvokes(*this, &key); }
void Behaviour::CancelInvoke() { gameObject().world().CancelInvokes(*this, nullptr); }
bool Behaviour::Invoking(const InvokeKey& key) const {
    return gameObject().world().HasInvoke(*this, key);
}
void Behaviour::StartCoroutine(Routine routine) {
    gameObject().world().StartRoutine(*this, std::move(routine));
}
void Behaviour::StopAllCoroutines() { gameObject().world().StopRoutines(*this); }

}  // namespace vt
