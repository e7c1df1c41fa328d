#include "platform/physics/Physics.h"

#include <btBulletDynamicsCommon.h>

#include <algorithm>
#include <cmath>

#include "platform/physics/PhysicsWorldImpl.h"

namespace vt {
namespace {

btVector3 ToBt(Vector3 v) { return {v.x, v.y, v.z}; }
Vector3 FromBt(const btVector3& v) { return {v.x(), v.y(), v.z()}; }

// Solid colliders only: triggers and bodies made of triggers alone are skipped.
bool IsSolid(const btBroadphaseProxy* proxy) {
    auto* o = static_cast<const btCollisionObject*>(proxy->m_clientObject);
    switch (PhysicsObjectKind(o->getUserIndex())) {
        case PhysicsObjectKind::Body:
            return static_cast<const Rigidbody::Native*>(o->getUserPointer())->compound != nullptr;
        case PhysicsObjectKind::Static:
            return true;
        default:
            return false;
    }
}

struct ClosestSolidRay : btCollisionWorld::RayResultCallback {
    const PhysicsWorld::Impl* impl = nullptr;
    Vector3 origin{0, 0, 0};
    Collider* hit = nullptr;
    btVector3 normal{0, 1, 0};

    bool needsCollision(btBroadphaseProxy* proxy) const override { return IsSolid(proxy); }
    btScalar addSingleResult(btCollisionWorld::LocalRayResult& r, bool normalInWorldSpace) override {
        int child = r.m_localShapeInfo ? r.m_localShapeInfo->m_triangleIndex : -1;
        Collider* c = impl->ColliderOf(r.m_collisionObject, child);
        if (!c || c->isTrigger) return m_closestHitFraction;
        // A ray that starts inside a collider passes through it.
        if (PhysicsWorld::Impl::Contains(*c, origin)) return m_closestHitFraction;
        m_closestHitFraction = r.m_hitFraction;
        m_collisionObject = r.m_collisionObject;
        hit = c;
        normal = normalInWorldSpace
                     ? r.m_hitNormalLocal
                     : r.m_collisionObject->getWorldTransform().getBasis() * r.m_hitNormalLocal;
        return r.m_hitFraction;
    }
};

struct SphereOverlap : btCollisionWorld::ContactResultCallback {
    const btCollisionObject* probe = nullptr;
    std::vector<Collider::Native*> found;

    bool needsCollision(btBroadphaseProxy* proxy) const override { return IsSolid(proxy); }
    btScalar addSingleResult(btManifoldPoint& cp, const btCollisionObjectWrapper* w0, int, int,
                             const btCollisionObjectWrapper* w1, int, int) override {
        if (cp.getDistance() > 0) return 0;
        const btCollisionObjectWrapper* other = w0->getCollisionObject() == probe ? w1 : w0;
        if (auto* n = static_cast<Collider::Native*>(other->getCollisionShape()->getUserPointer()))
            found.push_back(n);
        return 0;
    }
};

}  // namespace

bool Physics::Raycast(Vector3 origin, Vector3 direction, RaycastHit& hit, float maxDistance) {
    PhysicsWorld* physics = PhysicsWorld::Current();
    float len = glm::length(direction);
    if (!physics || !(len > 0) || !(maxDistance > 0)) return false;
    Vector3 dir = direction / len;
    PhysicsWorld::Impl& impl = physics->impl();
    impl.SyncForQuery();
    // An endless ray ends past the farthest corner of everything in the world, which keeps
    // the hit fraction precise.
    btVector3 lo, hi;
    impl.broadphase->getBroadphaseAabb(lo, hi);
    Vector3 l = FromBt(lo), h = FromBt(hi);
    Vector3 far = glm::max(glm::abs(l - origin), glm::abs(h - origin));
    float reach = glm::length(far) + 1;
    if (!std::isfinite(reach)) reach = 1e6f;
    float length = std::min(maxDistance, reach);
    Vector3 to = origin + dir * length;

    ClosestSolidRay cb;
    cb.impl = &impl;
    cb.origin = origin;
    impl.world->rayTest(ToBt(origin), ToBt(to), cb);
    if (!cb.hit) return false;
    hit.collider = cb.hit;
    hit.gameObject = &cb.hit->gameObject();
    hit.distance = cb.m_closestHitFraction * length;
    hit.point = origin + dir * hit.distance;
    hit.normal = glm::normalize(FromBt(cb.normal));
    return true;
}

std::vector<Collider*> Physics::OverlapSphere(Vector3 centre, float radius) {
    std::vector<Collider*> out;
    PhysicsWorld* physics = PhysicsWorld::Current();
    if (!physics || !(radius >= 0)) return out;
    PhysicsWorld::Impl& impl = physics->impl();
    impl.SyncForQuery();
    btSphereShape sphere(std::max(radius, 1e-4f));
    btCollisionObject probe;
    probe.setCollisionShape(&sphere);
    probe.setWorldTransform(btTransform(btQuaternion::getIdentity(), ToBt(centre)));
    SphereOverlap cb;
    cb.probe = &probe;
    impl.world->contactTest(&probe, cb);
    std::sort(cb.found.begin(), cb.found.end(),
              [](auto* a, auto* b) { return a->seq < b->seq; });
    cb.found.erase(std::unique(cb.found.begin(), cb.found.end()), cb.found.end());
    out.reserve(cb.found.size());
    for (auto* n : cb.found) out.push_back(n->owner);
    return out;
}

}  // namespace vt
