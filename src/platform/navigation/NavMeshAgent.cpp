/*
 * Ties agents and obstacles to the world's navigation subsystem as they are attached and detached.
 * Register creates an agent's native state, Unregister only unlinks it, and the agent's destructor
 * frees it.
 */
#include "platform/navigation/NavMeshAgent.h"

#include "platform/core/GameObject.h"
#include "platform/core/World.h"
#include "platform/navigation/NavigationWorldImpl.h"

namespace vt {

NavMeshAgent::NavMeshAgent() = default;

NavMeshAgent::~NavMeshAgent() {
    // The world pointer is null once the agent is unregistered or the navigation world is gone, so
    // neither case unregisters again.
    if (native_ && native_->world) native_->world->Unregister(*this);
    delete native_;
}

void NavMeshAgent::OnAttached() {
    if (auto* nav = gameObject().world().GetSubsystem<NavigationWorld>())
        nav->impl().Register(*this);
}

void NavMeshAgent::OnDetached() {
    if (native_ && native_->world) native_->world->Unregister(*this);
}

bool NavMeshAgent::SetDestination(Vector3 target) {
    // The crowd takes it up in the frame's navigation step.
    if (!isActiveAndEnabled()) return false;
    destination_ = target;
    hasDestination_ = true;
    // UpdateAgents reads this flag later. Without native state the stored destination still
    // counts, since Register sets the flag from hasDestination_.
    if (native_) native_->targetDirty = true;
    return native_ && native_->world;
}

bool NavMeshAgent::isOnNavMesh() const {
    return native_ && native_->onMesh && isActiveAndEnabled();
}

float NavMeshAgent::remainingDistance() const { return native_ ? native_->remaining : 0; }

NavMeshObstacle::~NavMeshObstacle() = default;

void NavMeshObstacle::OnAttached() {
    if (auto* nav = gameObject().world().GetSubsystem<NavigationWorld>())
        nav->impl().Register(*this);
}

void NavMeshObstacle::OnDetached() {
    if (auto* nav = gameObject().world().GetSubsystem<NavigationWorld>())
        nav->impl().Unregister(*this);
}

}  // namespace vt
