#pragma once
// The physics system of a world (Bullet). Created by the app or a test fixture with
// world.AddSubsystem<PhysicsWorld>(); bodies and colliders find it through the world.
#include <memory>

#include "platform/core/World.h"
#include "platform/math/Math.h"

namespace vt {

class PhysicsWorld : public Subsystem {
public:
    PhysicsWorld();
    ~PhysicsWorld() override;
    Vector3 gravity{0, -9.81f, 0};

    void FixedStep(float dt) override;
    void OnComponentDestroyed(Component& c) override;

    static PhysicsWorld* Current();  // of the current world, or null
    struct Impl;
    Impl& impl() { return *impl_; }

private:
    std::unique_ptr<Impl> impl_;
};

}  // namespace vt
