/*
 * Answers ray and sphere queries against the solid colliders of the current physics world. Both
 * queries first call SyncForQuery, then let the broadphase propose objects, which IsSolid filters
 * by the kind stored in their user index. A ray tests each shape itself in the shape's local space
 * and keeps the nearest hit, while a sphere goes through Bullet's contact test with a temporary
 * probe object. Shapes are traced back to colliders through ColliderOf or the shape's user
 * pointer.
 */
#include "platform/physics/Physics.h"

#include <btBulletDynamicsCommon.h>

#include <algorithm>
#include <cmath>

#include "platform/physics/PhysicsWorldImpl.h"
#include "platform/physics/RayShapes.h"

namespace vt {
namespace {

btVector3 ToBt(Vector3 v) { return {v.x, v.y, v.z}; }
Vector3 FromBt(const btVector3& v) { return {v.x(), v.y(), v.z()}; }

// Solid colliders only: triggers and bodies made of triggers alone are skipped.
bool IsSolid(const btBroadphaseProxy* proxy) {
    // The user index says which native record the user pointer holds, so it has to be read before
    // the pointer is cast.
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

// The nearest solid collider along a ray: the broadphase names the objects whose boxes the
// ray crosses, and each of their shapes is tested exactly.
struct ClosestSolidRay : btBroadphaseRayCallback {
    const PhysicsWorld::Impl* impl = nullptr;
    btVector3 from, to;
    Vector3 dir{0, 0, 1};
    Collider* hit = nullptr;
    float best = 0;  // distance of the nearest hit so far
    Vector3 normal{0, 1, 0};

    // The direction must have unit length: the box test then works in distances, and m_lambda_max
    // can be the length itself. A zero component gets a huge inverse instead of a division by
    // zero.
    ClosestSolidRay(const PhysicsWorld::Impl& world, Vector3 o, Vector3 d, float len)
        : impl(&world), from(ToBt(o)), to(ToBt(o + d * len)), dir(d), best(len) {
        btVector3 unit = ToBt(d);
        for (int i = 0; i < 3; ++i) {
            m_rayDirectionInverse[i] = unit[i] == 0 ? btScalar(BT_LARGE_FLOAT) : 1 / unit[i];
            m_signs[i] = m_rayDirectionInverse[i] < 0;
        }
        m_lambda_max = len;
    }

    bool process(const btBroadphaseProxy* proxy) override {
        if (!IsSolid(proxy)) return true;
        auto* o = static_cast<const btCollisionObject*>(proxy->m_clientObject);
        const btCollisionShape* shape = o->getCollisionShape();
        if (shape->isCompound()) {
            auto* compound = static_cast<const btCompoundShape*>(shape);
            for (int i = 0; i < compound->getNumChildShapes(); ++i)
                Test(o, i, compound->getChildShape(i),
                     o->getWorldTransform() * compound->getChildTransform(i));
        } else {
            Test(o, -1, shape, o->getWorldTransform());
        }
        return true;
    }

    // Moves the ray into the shape's frame. The pose only rotates and translates, because scale is
    // already part of the shape's dimensions, so a distance found there is also the world distance
    // and can be compared with best directly.
    void Test(const btCollisionObject* o, int child, const btCollisionShape* shape,
              const btTransform& pose) {
        btTransform inv = pose.inverse();
        Vector3 localOrigin = FromBt(inv * from);
        Vector3 localDir = FromBt(inv.getBasis() * ToBt(dir));
        ray::Entry e;
        bool found = false;
        switch (shape->getShapeType()) {
            case BOX_SHAPE_PROXYTYPE:
                found = ray::Box(
                    localOrigin, localDir,
                    FromBt(static_cast<const btBoxShape*>(shape)->getHalfExtentsWithMargin()), best,
                    e);
                break;
            case CAPSULE_SHAPE_PROXYTYPE: {
                auto* cap = static_cast<const btCapsuleShape*>(shape);
                found = ray::Capsule(localOrigin, localDir, cap->getUpAxis(), cap->getRadius(),
                                     cap->getHalfHeight(), best, e);
                break;
            }
            default:
                return;  // colliders are boxes and capsules only
        }
        // On equal distances the collider tested first stays. best shrinks only after the trigger
        // check, so a rejected collider cannot hide one behind it.
        if (!found || e.t >= best) return;
        Collider* c = impl->ColliderOf(o, child);
        if (!c || c->isTrigger) return;
        best = e.t;
        hit = c;
        normal = glm::normalize(FromBt(pose.getBasis() * ToBt(e.normal)));
    }
};

struct SphereOverlap : btCollisionWorld::ContactResultCallback {
    const btCollisionObject* probe = nullptr;
    std::vector<Collider::Native*> found;

    bool needsCollision(btBroadphaseProxy* proxy) const override { return IsSolid(proxy); }
    btScalar addSingleResult(btManifoldPoint& cp, const btCollisionObjectWrapper* w0, int, int,
                             const btCollisionObjectWrapper* w1, int, int) override {
        // A positive distance is a remaining gap, so the shapes are close but do not overlap.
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
    // The negated comparisons also turn away NaN, and a zero direction never reaches the division
    // below.
    if (!physics || !(len > 0) || !(maxDistance > 0)) return false;
    Vector3 dir = direction / len;
    PhysicsWorld::Impl& impl = physics->impl();
    impl.SyncForQuery();
    // An endless ray ends past the farthest corner of everything in the world, which keeps
    // the hit fraction precise.
    btVector3 lo, hi;
    // Takes, on each axis, the farther of the two bounds from the origin. With bounds from -3 to 4
    // on every axis and the origin at zero, far is (4, 4, 4) and reach about 7.93.
    impl.broadphase->getBroadphaseAabb(lo, hi);
    Vector3 l = FromBt(lo), h = FromBt(hi);
    Vector3 far = glm::max(glm::abs(l - origin), glm::abs(h - origin));
    float reach = glm::length(far) + 1;
    if (!std::isfinite(reach)) reach = 1e6f;
    float length = std::min(maxDistance, reach);

    ClosestSolidRay cb(impl, origin, dir, length);
    impl.broadphase->rayTest(cb.from, cb.to, cb);
    if (!cb.hit) return false;
    hit.collider = cb.hit;
    hit.gameObject = &cb.hit->gameObject();
    hit.distance = cb.best;
    hit.point = origin + dir * hit.distance;
    hit.normal = cb.normal;
    return true;
}

std::vector<Collider*> Physics::OverlapSphere(Vector3 centre, float radius) {
    std::vector<Collider*> out;
    PhysicsWorld* physics = PhysicsWorld::Current();
    if (!physics || !(radius >= 0)) return out;
    PhysicsWorld::Impl& impl = physics->impl();
    impl.SyncForQuery();
    // A radius of zero is accepted and becomes a tiny sphere, so the query acts as a point test.
    btSphereShape sphere(std::max(radius, 1e-4f));
    btCollisionObject probe;
    probe.setCollisionShape(&sphere);
    probe.setWorldTransform(btTransform(btQuaternion::getIdentity(), ToBt(centre)));
    SphereOverlap cb;
    cb.probe = &probe;
    impl.world->contactTest(&probe, cb);
    // A collider is pushed once for each touching contact point. Sorting by seq gives the creation
    // order and also puts the repeats side by side, which std::unique needs.
    std::sort(cb.found.begin(), cb.found.end(), [](auto* a, auto* b) { return a->seq < b->seq; });
    cb.found.erase(std::unique(cb.found.begin(), cb.found.end()), cb.found.end());
    out.reserve(cb.found.size());
    for (auto* n : cb.found) out.push_back(n->owner);
    return out;
}

}  // namespace vt
