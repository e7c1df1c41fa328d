#pragma once
#include "platform/core/Component.h"
#include "platform/math/Math.h"
#include "platform/physics/PhysicsWorld.h"

namespace vt {

class Rigidbody;

class Collider : public Component {
public:
    Collider();
    ~Collider() override;
    bool isTrigger = false;
    Vector3 center{0, 0, 0};
    // The body this collider belongs to: its own object's, else the nearest ancestor's.
    Rigidbody* attachedRigidbody() const;
    // World-space bounds, for queries and tests.
    Vector3 BoundsCentre() const;

    struct Native;
    Native* native() const { return native_; }

protected:
    void OnAttached() override;
    void OnDetached() override;

private:
    friend struct PhysicsWorld::Impl;
    Native* native_ = nullptr;
};

class BoxCollider : public Collider {
public:
    Vector3 size{1, 1, 1};
};

// Capsule along the local axis `direction` (0 x, 1 y, 2 z); height includes both caps.
class CapsuleCollider : public Collider {
public:
    float radius = 0.5f;
    float height = 2;
    int direction = 1;
};

}  // namespace vt
