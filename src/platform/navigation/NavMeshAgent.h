#pragma once
// Moves its object along the navigation mesh (by driving its rigid body when it has one) and
// turns it to face its motion.
#include "platform/core/Component.h"
#include "platform/math/Math.h"
#include "platform/navigation/NavigationWorld.h"

namespace vt {

class NavMeshAgent : public Component {
public:
    NavMeshAgent();
    ~NavMeshAgent() override;
    float speed = 3.5f;
    float acceleration = 8;
    float angularSpeed = 120;  // degrees per second
    float stoppingDistance = 0;
    float radius = 0.8f;
    float height = 2;
    bool isStopped = false;

    bool SetDestination(Vector3 target);
    Vector3 destination() const { return destination_; }
    bool hasDestination() const { return hasDestination_; }
    bool isOnNavMesh() const;
    Vector3 velocity() const { return velocity_; }
    float remainingDistance() const;

    struct Native;
    Native* native() const { return native_; }

protected:
    void OnAttached() override;
    void OnDetached() override;

private:
    friend class NavigationWorld;
    friend struct NavigationWorld::Impl;
    Native* native_ = nullptr;
    Vector3 destination_{0, 0, 0};
    bool hasDestination_ = false;
    Vector3 velocity_{0, 0, 0};
};

// A box that agents steer around while it is enabled (the riders carry one).
class NavMeshObstacle : public Component {
public:
    ~NavMeshObstacle() override;
    Vector3 center{0, 0, 0};
    Vector3 size{1, 2, 1};

protected:
    void OnAttached() override;
    void OnDetached() override;
};

}  // namespace vt
