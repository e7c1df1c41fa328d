#pragma once
// A rigid body on the object; colliders on the object and on children without a body of
// their own join it. Dynamic bodies drive their transforms; kinematic ones follow theirs.
#include <cstdint>

#include "platform/core/Component.h"
#include "platform/math/Math.h"
#include "platform/physics/PhysicsWorld.h"

namespace vt {

enum class ForceMode { Force, Impulse, VelocityChange, Acceleration };

enum RigidbodyConstraints : uint32_t {
    kFreezeNone = 0,
    kFreezePositionX = 1 << 1,
    kFreezePositionY = 1 << 2,
    kFreezePositionZ = 1 << 3,
    kFreezeRotationX = 1 << 4,
    kFreezeRotationY = 1 << 5,
    kFreezeRotationZ = 1 << 6,
    kFreezePosition = kFreezePositionX | kFreezePositionY | kFreezePositionZ,
    kFreezeRotation = kFreezeRotationX | kFreezeRotationY | kFreezeRotationZ,
    kFreezeAll = kFreezePosition | kFreezeRotation,
};

class Rigidbody : public Component {
public:
    Rigidbody();
    ~Rigidbody() override;

    float mass() const { return mass_; }
    void SetMass(float m);
    float drag = 0;
    float angularDrag = 0.05f;
    // Sliding friction of the body's surfaces; a contact uses the product of both sides'.
    float friction = 0.5f;
    bool useGravity = true;

    bool isKinematic() const { return kinematic_; }
    void SetKinematic(bool k);
    Vector3 velocity() const;
    // Ignored while kinematic; a body made kinematic loses its speed.
    void SetVelocity(Vector3 v);
    Vector3 angularVelocity() const;
    void SetAngularVelocity(Vector3 w);
    uint32_t constraints() const { return constraints_; }
    void SetConstraints(uint32_t c);

    // Force: over the next physics step (dt-scaled, mass-divided); Impulse: mass-divided
    // now; VelocityChange: now; Acceleration: over the next step, not mass-divided.
    void AddForce(Vector3 force, ForceMode mode = ForceMode::Force);
    // Along (body - centre), scaled by 1 - distance / radius; nothing beyond the radius.
    void AddExplosionForce(float force, Vector3 centre, float radius, float upwardsModifier = 0,
                           ForceMode mode = ForceMode::Force);

    struct Native;
    Native* native() const { return native_; }

protected:
    void OnAttached() override;
    void OnDetached() override;

private:
    friend struct PhysicsWorld::Impl;
    void AddVelocity(Vector3 dv);
    Native* native_ = nullptr;
    float mass_ = 1;
    bool kinematic_ = false;
    uint32_t constraints_ = kFreezeNone;
    Vector3 velocity_{0, 0, 0};  // kept while the body is not yet in the physics world
    Vector3 angularVelocity_{0, 0, 0};
};

}  // namespace vt
