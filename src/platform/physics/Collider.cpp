/*
 * Joins a collider to the world's physics system when it is attached and takes it out again when
 * it is detached or destroyed. Without such a system attaching does nothing, and PhysicsWorld's
 * constructor registers the collider later.
 */
#include "platform/physics/Collider.h"

#include "platform/core/GameObject.h"
#include "platform/core/World.h"
#include "platform/physics/PhysicsWorldImpl.h"
#include "platform/physics/Rigidbody.h"

namespace vt {

Collider::Collider() = default;

Collider::~Collider() {
    // Unregister clears world, so after a detach only the record is left to free.
    if (native_ && native_->world) native_->world->Unregister(*this);
    delete native_;
}

void Collider::OnAttached() {
    if (auto* physics = gameObject().world().GetSubsystem<PhysicsWorld>())
        physics->impl().Register(*this);
}

void Collider::OnDetached() {
    if (native_ && native_->world) native_->world->Unregister(*this);
}

Rigidbody* Collider::attachedRigidbody() const {
    for (const Transform* t = &transform(); t; t = t->parent())
        if (auto* rb = t->gameObject().GetComponent<Rigidbody>()) return rb;
    return nullptr;
}

Vector3 Collider::BoundsCentre() const { return transform().TransformPoint(center); }

}  // namespace vt
