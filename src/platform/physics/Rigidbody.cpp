/*
 * Holds a body's mass, motion and constraints and passes changes on to the physics world. While
 * the world reports the body as a live dynamic one, Bullet's velocities are the truth; otherwise
 * the fields here answer. Continuous forces gather in the native part, whereas impulses and
 * velocity changes go through AddVelocity and take effect at once.
 */
#include "platform/physics/Rigidbody.h"

#include <algorithm>

#include "platform/core/GameObject.h"
#include "platform/core/World.h"
#include "platform/physics/PhysicsWorldImpl.h"

namespace vt {

Rigidbody::Rigidbody() = default;

Rigidbody::~Rigidbody() {
    // Unregister is handed this body, so it has to run before the native part is deleted.
    if (native_ && native_->world) native_->world->Unregister(*this);
    delete native_;
}

void Rigidbody::OnAttached() {
    if (auto* physics = gameObject().world().GetSubsystem<PhysicsWorld>())
        physics->impl().Register(*this);
}

void Rigidbody::OnDetached() {
    if (native_ && native_->world) native_->world->Unregister(*this);
}

// The floor keeps the division in the Impulse case finite: a mass of 0 becomes 1e-6.
void Rigidbody::SetMass(float m) { mass_ = std::max(m, 1e-6f); }

void Rigidbody::SetKinematic(bool k) {
    // A kinematic body has no speed of its own; released, it starts from rest.
    if (k && !kinematic_) velocity_ = angularVelocity_ = {0, 0, 0};
    // A body handed between physics and its scripts is placed anew: the picture does not
    // blend across the hand-over.
    if (k != kinematic_) transform().ResetDrawnPose();
    // Assigned last, since both tests above compare the new value with the old one.
    kinematic_ = k;
}

Vector3 Rigidbody::velocity() const {
    if (native_ && native_->world && native_->world->LiveDynamic(*this))
        return native_->world->BulletVelocity(*this);
    return velocity_;
}

void Rigidbody::SetVelocity(Vector3 v) {
    if (kinematic_) return;  // its motion is its transform's
    // Stored even when Bullet also gets it, so velocity() has a value to give once the body is not
    // live.
    velocity_ = v;
    if (native_ && native_->world && native_->world->LiveDynamic(*this))
        native_->world->SetBulletVelocity(*this, v);
}

Vector3 Rigidbody::angularVelocity() const {
    if (native_ && native_->world && native_->world->LiveDynamic(*this))
        return native_->world->BulletAngularVelocity(*this);
    return angularVelocity_;
}

void Rigidbody::SetAngularVelocity(Vector3 w) {
    if (kinematic_) return;
    angularVelocity_ = w;
    if (native_ && native_->world && native_->world->LiveDynamic(*this))
        native_->world->SetBulletAngularVelocity(*this, w);
}

// Bits outside the six freeze flags are dropped: 3 is stored as 2, kFreezePositionX.
void Rigidbody::SetConstraints(uint32_t c) { constraints_ = c & kFreezeAll; }

void Rigidbody::AddVelocity(Vector3 dv) {
    // While gathering is on, the change is also summed on its own, apart from the resulting
    // velocity.
    if (native_ && native_->gatherPushes) native_->pushes += dv;
    SetVelocity(velocity() + dv);
}

void Rigidbody::AddForce(Vector3 force, ForceMode mode) {
    if (kinematic_) return;  // nothing pushes a kinematic body
    switch (mode) {
        case ForceMode::Force:
            if (native_) native_->pendingForce += force;
            break;
        case ForceMode::Acceleration:
            // Multiplied by the mass so that the later division by mass cancels out. Without a
            // native part, Force and Acceleration are dropped.
            if (native_) native_->pendingForce += force * mass_;
            break;
        case ForceMode::Impulse:
            // An impulse of 10 on a mass of 2 adds 5 to the speed.
            AddVelocity(force / mass_);
            break;
        case ForceMode::VelocityChange:
            AddVelocity(force);
            break;
    }
}

void Rigidbody::AddExplosionForce(float force, Vector3 centre, float radius, float upwardsModifier,
                                  ForceMode mode) {
    if (kinematic_) return;
    Vector3 pos = transform().position();
    float distance = glm::length(pos - centre);
    float falloff = 1;
    // A radius of 0 or less means no limit and no falloff. With force 100, radius 10 and distance
    // 4, the falloff is 0.6 and the push 60; distance is measured from the true centre, not the
    // lowered one.
    if (radius > 0) {
        if (distance > radius) return;
        falloff = 1 - distance / radius;
    }
    // Lowering the apparent centre lifts what the blast pushes.
    Vector3 from = centre - Vector3{0, upwardsModifier, 0};
    Vector3 dir = pos - from;
    float len = glm::length(dir);
    // A body right at the apparent centre has no direction to normalise, so it is pushed straight
    // up.
    dir = len > 1e-6f ? dir / len : Vector3{0, 1, 0};
    AddForce(dir * (force * falloff), mode);
}

}  // namespace vt
