#pragma once
// Contacts and queries. Rays and sphere overlaps ignore triggers; a ray does not hit a
// collider it starts inside.
#include <limits>
#include <vector>

#include "platform/core/GameObject.h"
#include "platform/math/Math.h"

namespace vt {

class Collider;
class Rigidbody;

struct Collision {
    GameObject* gameObject = nullptr;  // the other object (its collider's object)
    Collider* collider = nullptr;      // the other collider
    Rigidbody* rigidbody = nullptr;    // the other body, if any
    // Other body's velocity minus own velocity, taken before the step's contact solve.
    Vector3 relativeVelocity{0, 0, 0};
    Vector3 point{0, 0, 0};
};

struct RaycastHit {
    Collider* collider = nullptr;
    GameObject* gameObject = nullptr;
    Vector3 point{0, 0, 0};
    Vector3 normal{0, 1, 0};
    float distance = 0;
};

class Physics {
public:
    static bool Raycast(Vector3 origin, Vector3 direction, RaycastHit& hit,
                        float maxDistance = std::numeric_limits<float>::infinity());
    // Colliders overlapping the sphere, in a stable order (creation order).
    static std::vector<Collider*> OverlapSphere(Vector3 centre, float radius);
};

}  // namespace vt
