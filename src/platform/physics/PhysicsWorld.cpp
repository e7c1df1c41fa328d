/*
 * Mirrors collider and body components into a Bullet world and carries the results back. A step
 * runs Sync, which compares the components with the values last given to Bullet and pushes the
 * differences, then one Bullet step, then AfterStep, which writes simulated poses to the
 * transforms and delivers contacts and trigger overlaps. Colliders sync before bodies because they
 * decide which compounds are rebuilt. A collider has one role at a time: static object, trigger
 * object or member of a body's compound. Bullet objects are held by raw pointers, so they must
 * leave the world before they are deleted.
 */
#include "platform/physics/PhysicsWorld.h"

#include <btBulletDynamicsCommon.h>

#include <algorithm>
#include <cmath>

#include "platform/core/Assert.h"
#include "platform/core/Log.h"
#include "platform/physics/PhysicsEvents.h"
#include "platform/physics/PhysicsWorldImpl.h"

namespace vt {
namespace {

btVector3 ToBt(Vector3 v) { return {v.x, v.y, v.z}; }
Vector3 FromBt(const btVector3& v) { return {v.x(), v.y(), v.z()}; }
// This constructor takes w first, while btQuaternion takes it last, so the two directions list the
// components in a different order.
Quaternion FromBt(const btQuaternion& q) { return Quaternion(q.w(), q.x(), q.y(), q.z()); }
btTransform ToBt(Vector3 p, Quaternion q) {
    return btTransform(btQuaternion(q.x, q.y, q.z, q.w), ToBt(p));
}

// The world whose narrowphase is running; gContactStartedCallback is process-wide.
PhysicsWorld::Impl* gStepping = nullptr;

// Pose changes below these count as no change (float round trips through a parent).
constexpr float kPoseEpsilon = 1e-6f;
// A kinematic body that jumps further than this in one step was teleported: it gets no
// velocity from the jump, so it does not fling what it touches.
constexpr float kTeleportDistance = 2.0f;

// Compares component by component and uses the largest difference. A quaternion and its negation
// are the same rotation but count as a change here, which costs a repeated write of the same pose
// and nothing more.
bool PoseChanged(Vector3 p, Quaternion q, Vector3 lastP, Quaternion lastQ) {
    Vector3 d = glm::abs(p - lastP);
    Quaternion e = q - lastQ;
    return std::max({d.x, d.y, d.z, std::abs(e.w), std::abs(e.x), std::abs(e.y), std::abs(e.z)}) >
           kPoseEpsilon;
}

// Bullet calls this during collision detection, before the solver changes any velocity, so the
// speed stored here is the one the body arrives with. ContactVelocity reads it back after the
// step. Outside a step gStepping is null and the call does nothing.
void OnContactStarted(btPersistentManifold* const& manifold) {
    if (!gStepping) return;
    for (const btCollisionObject* o : {manifold->getBody0(), manifold->getBody1()}) {
        if (o->getUserIndex() != int(PhysicsObjectKind::Body)) continue;
        auto* n = static_cast<Rigidbody::Native*>(o->getUserPointer());
        // The first contact of a body in a step decides; later ones in the same step leave the
        // stored velocity alone.
        if (n->contactVelocityStep == gStepping->stepIndex) continue;
        n->contactVelocity = FromBt(static_cast<const btRigidBody*>(o)->getLinearVelocity());
        n->contactVelocityStep = gStepping->stepIndex;
    }
}

// Overlaps of one trigger with the colliders of bodies and with other triggers.
struct TriggerProbe : btCollisionWorld::ContactResultCallback {
    Collider::Native* trigger = nullptr;
    std::vector<ContactTracker::Contact>* out = nullptr;

    // Runs before the exact shape test and drops pairs that must never be reported: the trigger
    // itself, anything on the trigger's own body, static colliders, and two triggers that both
    // lack a body. Of two triggers only the one with the lower seq reports the pair: with seq 3
    // and 7, the probe of 3 accepts 7 and the probe of 7 refuses 3.
    bool needsCollision(btBroadphaseProxy* proxy) const override {
        auto* o = static_cast<const btCollisionObject*>(proxy->m_clientObject);
        if (o == trigger->object) return false;
        switch (PhysicsObjectKind(o->getUserIndex())) {
            case PhysicsObjectKind::Body: {
                auto* b = static_cast<const Rigidbody::Native*>(o->getUserPointer());
                // A body without a compound has triggers only, and those are found through their
                // own objects in the case below.
                return b->compound && b->owner != trigger->body;
            }
            case PhysicsObjectKind::Trigger: {
                auto* c = static_cast<const Collider::Native*>(o->getUserPointer());
                if (c->seq < trigger->seq) return false;  // that trigger's own probe sees us
                if (!c->body && !trigger->body) return false;
                return c->body != trigger->body;
            }
            default:
                // Triggers do not watch static solids (the ground): neither has a body, or
                // only the trigger has one, and no script cares.
                return false;
        }
    }
    btScalar addSingleResult(btManifoldPoint& cp, const btCollisionObjectWrapper* w0, int, int,
                             const btCollisionObjectWrapper* w1, int, int) override {
        // Points with a positive distance are near misses, not overlaps.
        if (cp.getDistance() > 0) return 0;
        const btCollisionObjectWrapper* other =
            w0->getCollisionObject() == trigger->object ? w1 : w0;
        // For a body this is the child shape that was touched, not the compound. RebuildShape
        // stores the collider's record in each shape, which is what makes this lookup work.
        auto* c = static_cast<Collider::Native*>(other->getCollisionShape()->getUserPointer());
        if (!c || c == trigger) return 0;
        // One pair may be pushed several times, once for each contact point.
        out->push_back(ContactTracker::Make(trigger->seq, trigger->owner, c->seq, c->owner,
                                            FromBt(cp.getPositionWorldOnB())));
        return 0;
    }
};

// Builds a shape from the scaled sizes in the key; the caller owns it. Every extent has a floor of
// 1e-3, so a collider with a zero size still yields a valid shape.
btCollisionShape* MakeShape(const ShapeKey& key) {
    if (key.type == 0) {
        btVector3 half(std::max(key.dims.x * 0.5f, 1e-3f), std::max(key.dims.y * 0.5f, 1e-3f),
                       std::max(key.dims.z * 0.5f, 1e-3f));
        auto* box = new btBoxShape(half);
        float minHalf = std::min({half.x(), half.y(), half.z()});
        // The margin is capped at a fifth of the thinnest half extent, so a thin plate is not made
        // up mostly of margin: a half extent of 0.05 allows at most 0.01. The outer size of the
        // box stays the same.
        box->setMargin(std::min(box->getMargin(), minHalf * 0.2f));
        return box;
    }
    float r = std::max(key.dims.x, 1e-3f);
    // The key holds the total height with both caps, while Bullet wants only the cylinder between
    // them. Radius 0.5 and height 2 give a cylinder of 1; height 0.8 gives 0, which is a sphere of
    // radius 0.5.
    float cylinder = std::max(0.0f, key.dims.y - 2 * r);
    if (key.direction == 0) return new btCapsuleShapeX(r, cylinder);
    if (key.direction == 2) return new btCapsuleShapeZ(r, cylinder);
    return new btCapsuleShape(r, cylinder);
}

}  // namespace

// ---- subsystem ---------------------------------------------------------------------------

PhysicsWorld::PhysicsWorld() : impl_(std::make_unique<Impl>(*this)) {
    // Bodies and colliders made before the system existed join now, in creation order.
    if (!World::HasCurrent()) return;
    auto objects = World::Current().Objects();
    for (GameObject* g : objects)
        for (auto& c : g->components())
            if (auto* rb = dynamic_cast<Rigidbody*>(c.get())) impl_->Register(*rb);
    // Register hands out seq in the order of this walk, and seq later orders contact pairs,
    // compound children and query results.
    for (GameObject* g : objects)
        for (auto& c : g->components())
            if (auto* col = dynamic_cast<Collider*>(c.get())) impl_->Register(*col);
}

PhysicsWorld::~PhysicsWorld() = default;

// A step of zero or negative length is dropped, since SyncBody divides by dt to get the speed of
// kinematic bodies.
void PhysicsWorld::FixedStep(float dt) {
    if (dt > 0) impl_->Step(dt);
}

// Ignores components that are not colliders and colliders that belong to no world or to another
// one. The exits are delivered at once even while a step runs, unlike in LeaveRole, which queues
// them.
void PhysicsWorld::OnComponentDestroyed(Component& c) {
    auto* col = dynamic_cast<Collider*>(&c);
    if (!col || !col->native() || col->native()->world != impl_.get()) return;
    // Overlaps with a destroyed collider end now, while the collider can still be named.
    std::vector<ContactTracker::Contact> exits;
    impl_->contacts.Forget(col->native()->seq, &exits);
    PhysicsEvents::DeliverTriggerExits(*impl_, exits);
}

// Returns null without a current World, so callers have to check the result, as the queries do.
PhysicsWorld* PhysicsWorld::Current() {
    return World::HasCurrent() ? World::Current().GetSubsystem<PhysicsWorld>() : nullptr;
}

// ---- impl: set-up ------------------------------------------------------------------------

PhysicsWorld::Impl::Impl(PhysicsWorld& o) : owner(o) {
    // The pools are filled up front; a herd touches a few hundred manifolds at most, and
    // Bullet allocates past the pool if it must.
    btDefaultCollisionConstructionInfo pools;
    pools.m_defaultMaxPersistentManifoldPoolSize = 1024;
    pools.m_defaultMaxCollisionAlgorithmPoolSize = 1024;
    configuration = std::make_unique<btDefaultCollisionConfiguration>(pools);
    dispatcher = std::make_unique<btCollisionDispatcher>(configuration.get());
    broadphase = std::make_unique<btDbvtBroadphase>();
    solver = std::make_unique<btSequentialImpulseConstraintSolver>();
    // The dynamics world keeps plain pointers to the four objects passed in, so all of them must
    // outlive it.
    world = std::make_unique<btDiscreteDynamicsWorld>(dispatcher.get(), broadphase.get(),
                                                      solver.get(), configuration.get());
    world->setGravity(ToBt(o.gravity));
    // Static objects sleep and are re-bounded only when they move.
    world->setForceUpdateAllAabbs(false);
    // Always split the penetration correction from the velocity: with the default threshold a
    // fast landing bounces, worst when the step changes between 0.02 and 0.005.
    world->getSolverInfo().m_splitImpulse = 1;
    // Bullet mixes the correction into the velocity when a contact's signed distance lies above
    // this threshold. No real distance lies above such a large value, so every contact takes the
    // split path.
    world->getSolverInfo().m_splitImpulsePenetrationThreshold = BT_LARGE_FLOAT;
    // Stands in for the compound of a body that has no solid members, because a Bullet body needs
    // some shape.
    emptyShape = std::make_unique<btEmptyShape>();
    // The callback is shared by all worlds in the process. It finds the right one through
    // gStepping, so setting it again for another world changes nothing.
    gContactStartedCallback = OnContactStarted;
}

PhysicsWorld::Impl::~Impl() {
    // Components outlive the system only when a world is torn down oddly; cut them loose.
    for (Collider* c : colliders) {
        // The teardown order matters: first the collider objects, then the bodies with their
        // compounds, and the shapes last, because objects and compounds still point at the shapes.
        auto* n = c->native_;
        if (n->object) {
            world->removeCollisionObject(n->object);
            delete n->object;
            n->object = nullptr;
        }
        n->role = ColliderRole::None;
        n->body = nullptr;
    }
    for (Rigidbody* rb : bodies) {
        auto* n = rb->native_;
        if (n->body) {
            // The body may exist outside the world, for instance while its game object is
            // inactive.
            if (n->inWorld) world->removeRigidBody(n->body);
            delete n->body;
            n->body = nullptr;
        }
        delete n->compound;
        n->compound = nullptr;
        n->inWorld = false;
        n->members.clear();
        // With no world set, a later Unregister for this component returns at its first check.
        n->world = nullptr;
    }
    for (Collider* c : colliders) {
        auto* n = c->native_;
        // Nothing refers to the shapes any more, so they can go now.
        delete n->shape;
        n->shape = nullptr;
        n->world = nullptr;
    }
    if (gStepping == this) gStepping = nullptr;
}

// Only creates the record and its seq; shape and role come with the next Sync. Registering the
// same collider again does nothing, so it keeps its seq and its place in the order.
void PhysicsWorld::Impl::Register(Collider& c) {
    if (c.native_) return;
    c.native_ = new Collider::Native;
    c.native_->world = this;
    c.native_->owner = &c;
    c.native_->seq = nextSeq++;
    colliders.push_back(&c);
    unsynced = true;
}

void PhysicsWorld::Impl::Unregister(Collider& c) {
    auto* n = c.native_;
    if (!n || n->world != this) return;
    // This has to come before the shape is deleted: it removes the Bullet object or the compound
    // child that still uses the shape.
    LeaveRole(c);
    std::vector<ContactTracker::Contact> exits;
    contacts.Forget(n->seq, &exits);
    PhysicsEvents::DeliverTriggerExits(*this, exits);
    delete n->shape;
    n->shape = nullptr;
    // The record itself stays with the component. The cleared world makes a repeated call return
    // early.
    n->world = nullptr;
    std::erase(colliders, &c);
}

// Allows one body for each game object. A second one keeps a null native_, which LiveDynamic and
// ContactVelocity check for. The Bullet body is made later, in SyncBody.
void PhysicsWorld::Impl::Register(Rigidbody& rb) {
    if (rb.native_) return;
    if (bodyOf.count(&rb.gameObject())) {
        Log::Warning("Physics: a second Rigidbody on \"" + rb.gameObject().name + "\" is ignored");
        return;
    }
    rb.native_ = new Rigidbody::Native;
    rb.native_->world = this;
    rb.native_->owner = &rb;
    bodies.push_back(&rb);
    bodyOf[&rb.gameObject()] = &rb;
    // Colliders compare this counter with the value they last synced against, so a new body makes
    // each of them look up its attached body again.
    ++bodiesVersion;
    unsynced = true;
}

void PhysicsWorld::Impl::Unregister(Rigidbody& rb) {
    auto* n = rb.native_;
    if (!n || n->world != this) return;
    // Covers members and triggers alike. They end up with no role, so the next sync takes them
    // through the full path, where they may attach to a body further up the hierarchy or, if solid
    // and without one, become static.
    for (Collider* c : colliders)
        if (c->native_->body == &rb) LeaveRole(*c);
    if (n->body) {
        RemoveBodyFromWorld(rb);
        delete n->body;
        n->body = nullptr;
    }
    delete n->compound;
    n->compound = nullptr;
    n->world = nullptr;
    std::erase(bodies, &rb);
    bodyOf.erase(&rb.gameObject());
    // Colliders must look for their body again, since the one they found may be gone.
    ++bodiesVersion;
}

// ---- impl: helpers -----------------------------------------------------------------------

Rigidbody* PhysicsWorld::Impl::AttachedBody(const Collider& c) const {
    // Starts at the collider's own object and walks up, so the nearest body wins. Without a body
    // on the way the result is null, and a solid collider is then static.
    for (const Transform* t = &c.transform(); t; t = t->parent()) {
        auto it = bodyOf.find(&t->gameObject());
        if (it != bodyOf.end()) return it->second;
    }
    return nullptr;
}

void PhysicsWorld::Impl::WorldPose(const Collider& c, Vector3& pos, Quaternion& rot) {
    rot = c.transform().rotation();
    pos = c.transform().TransformPoint(c.center);
}

// Folds the transform's scale into the dimensions, so that equal keys mean the same Bullet shape
// and a change of scale shows up as a new key. Signs are dropped, so mirrored objects get positive
// sizes.
ShapeKey PhysicsWorld::Impl::KeyOf(const Collider& c) {
    ShapeKey k;
    Vector3 s = glm::abs(c.transform().lossyScale());
    if (auto* box = dynamic_cast<const BoxCollider*>(&c)) {
        k.type = 0;
        k.dims = glm::abs(box->size) * s;
    } else if (auto* cap = dynamic_cast<const CapsuleCollider*>(&c)) {
        k.type = 1;
        int axis = std::clamp(cap->direction, 0, 2);
        // A capsule cannot have an oval cross-section, so the larger of the two side scales
        // applies to the radius. With direction 1, radius 0.5, height 2 and scale (2, 3, 1), the
        // radius becomes 1 and the height 6.
        float radial = axis == 0   ? std::max(s.y, s.z)
                       : axis == 1 ? std::max(s.x, s.z)
                                   : std::max(s.x, s.y);
        k.dims = {std::abs(cap->radius) * radial, std::abs(cap->height) * s[axis], 0};
        k.direction = axis;
    }
    return k;
}

// Gives the collider's pose in the frame of its body. On the body's own object the result depends
// only on the centre and the scale, not on where the body is, and SyncCollider relies on that to
// skip colliders of moving bodies.
void PhysicsWorld::Impl::MemberPose(const Collider& c, const Rigidbody& body, Vector3& pos,
                                    Quaternion& rot) {
    if (&c.gameObject() == &body.gameObject()) {
        // Only the centre offset, scaled as the shape is.
        pos = c.center * c.transform().lossyScale();
        rot = Quaternion(1, 0, 0, 0);
        return;
    }
    Vector3 bodyPos = body.transform().position();
    Quaternion inv = glm::inverse(body.transform().rotation());
    WorldPose(c, pos, rot);
    // Takes away the body's position and rotation but not its scale, since Bullet poses are rigid.
    // A collider at (12, 1, 0) on an unrotated body at (10, 0, 0) gets (2, 1, 0).
    pos = inv * (pos - bodyPos);
    rot = glm::normalize(inv * rot);
}

// Turns a Bullet object and child index back into a collider. The index matters only for bodies,
// where it is the position in the compound.
Collider* PhysicsWorld::Impl::ColliderOf(const btCollisionObject* obj, int childIndex) const {
    switch (PhysicsObjectKind(obj->getUserIndex())) {
        case PhysicsObjectKind::Body: {
            auto* n = static_cast<const Rigidbody::Native*>(obj->getUserPointer());
            if (!n->compound) return nullptr;
            if (childIndex >= 0 && childIndex < n->compound->getNumChildShapes()) {
                auto* c = static_cast<Collider::Native*>(
                    n->compound->getChildShape(childIndex)->getUserPointer());
                return c ? c->owner : nullptr;
            }
            // Without a usable index the answer is clear only when the body has a single member.
            // With more it is null, and the caller skips the contact.
            return n->members.size() == 1 ? n->members[0] : nullptr;
        }
        case PhysicsObjectKind::Static:
        case PhysicsObjectKind::Trigger:
            return static_cast<const Collider::Native*>(obj->getUserPointer())->owner;
        default:
            return nullptr;
    }
}

// Checks both the kinematic state last given to Bullet and the component's present one, so the
// answer is false between a switch of the flag and the sync that applies it.
bool PhysicsWorld::Impl::LiveDynamic(const Rigidbody& rb) const {
    auto* n = rb.native_;
    return n && n->body && n->inWorld && !n->nativeKinematic && !rb.isKinematic();
}

// The Bullet body must exist already; neither this nor the three accessors below check for it.
Vector3 PhysicsWorld::Impl::BulletVelocity(const Rigidbody& rb) const {
    return FromBt(rb.native_->body->getLinearVelocity());
}

void PhysicsWorld::Impl::SetBulletVelocity(Rigidbody& rb, Vector3 v) {
    btRigidBody* b = rb.native_->body;
    // The factor is zero on frozen axes, so a velocity set from outside cannot move the body along
    // them. Waking the body is needed because Bullet does not move sleeping ones.
    b->setLinearVelocity(ToBt(v) * b->getLinearFactor());
    b->activate(true);
}

Vector3 PhysicsWorld::Impl::BulletAngularVelocity(const Rigidbody& rb) const {
    return FromBt(rb.native_->body->getAngularVelocity());
}

void PhysicsWorld::Impl::SetBulletAngularVelocity(Rigidbody& rb, Vector3 w) {
    btRigidBody* b = rb.native_->body;
    b->setAngularVelocity(ToBt(w) * b->getAngularFactor());
    b->activate(true);
}

// Prefers the velocity recorded at the first contact of this step and otherwise uses the one from
// the step's start, as for a body whose contacts all began earlier. No body means zero, which
// suits static colliders.
Vector3 PhysicsWorld::Impl::ContactVelocity(const Rigidbody* rb) const {
    if (!rb || !rb->native_ || !rb->native_->body) return {0, 0, 0};
    auto* n = rb->native_;
    return n->contactVelocityStep == stepIndex ? n->contactVelocity : n->stepStartVelocity;
}

// ---- impl: roles and shapes --------------------------------------------------------------

void PhysicsWorld::Impl::RebuildShape(Collider& c, const ShapeKey& key) {
    // The old shape is kept until its users have been switched to the new one, and is deleted at
    // the end. On the first call old is null and the role is still None, so only the shape is
    // made.
    auto* n = c.native_;
    btCollisionShape* old = n->shape;
    n->shape = MakeShape(key);
    n->shape->setUserPointer(n);
    n->key = key;
    switch (n->role) {
        case ColliderRole::Static:
        case ColliderRole::Trigger:
            // Cached pairs may hold collision data made for the old shape, so they are cleared as
            // well. The bounds are refreshed by hand because sleeping objects do not get that in
            // the step.
            n->object->setCollisionShape(n->shape);
            if (n->object->getBroadphaseHandle())
                broadphase->getOverlappingPairCache()->cleanProxyFromPairs(
                    n->object->getBroadphaseHandle(), dispatcher.get());
            world->updateSingleAabb(n->object);
            break;
        case ColliderRole::Member:
            // A compound holds plain pointers to its children and has to be rebuilt before the old
            // shape is deleted. Without a Bullet body there is no compound yet, and the flag is
            // enough.
            if (n->body->native_->body)
                RebuildBody(*n->body);
            else
                n->body->native_->membersDirty = true;
            break;
        case ColliderRole::None:
            break;
    }
    delete old;
}

// Expects a collider that has left its former role and already has a shape, because nothing is
// undone here and the object or compound uses n->shape directly.
void PhysicsWorld::Impl::SetRole(Collider& c, ColliderRole role, Rigidbody* body) {
    auto* n = c.native_;
    n->role = role;
    n->body = body;
    switch (role) {
        case ColliderRole::Static:
        case ColliderRole::Trigger: {
            n->object = new btCollisionObject;
            n->object->setCollisionShape(n->shape);
            n->object->setUserIndex(int(role == ColliderRole::Static ? PhysicsObjectKind::Static
                                                                     : PhysicsObjectKind::Trigger));
            n->object->setUserPointer(n);
            WorldPose(c, n->lastPos, n->lastRot);
            n->object->setWorldTransform(ToBt(n->lastPos, n->lastRot));
            if (role == ColliderRole::Static) {
                // Static objects pair only with the default group, which holds the simulated
                // bodies. Kinematic bodies are in another group, so no contacts arise between the
                // two.
                world->addCollisionObject(n->object, btBroadphaseProxy::StaticFilter,
                                          btBroadphaseProxy::DefaultFilter);
            } else {
                n->object->setCollisionFlags(n->object->getCollisionFlags() |
                                             btCollisionObject::CF_NO_CONTACT_RESPONSE);
                // Triggers pair with nothing in the broadphase; their own probe finds overlaps.
                world->addCollisionObject(n->object, btBroadphaseProxy::SensorTrigger, 0);
            }
            // A sleeping object is left out of Bullet's regular bounds update. Whoever moves it
            // must therefore call updateSingleAabb, as SyncColliderFully and AfterStep do.
            n->object->forceActivationState(ISLAND_SLEEPING);
            break;
        }
        case ColliderRole::Member: {
            auto* bn = body->native_;
            // Members stay sorted by seq, and RebuildBody adds the children in the same order, so
            // an index into members is also the child index in the compound.
            auto pos = std::upper_bound(
                bn->members.begin(), bn->members.end(), &c,
                [](Collider* x, Collider* y) { return x->native_->seq < y->native_->seq; });
            bn->members.insert(pos, &c);
            bn->membersDirty = true;
            // For a member lastPos and lastRot are relative to the body, while for static and
            // trigger colliders they are world poses.
            MemberPose(c, *body, n->lastPos, n->lastRot);
            break;
        }
        case ColliderRole::None:
            break;
    }
}

// Ends the collider's contacts and takes it out of Bullet, but keeps its shape for the next role.
// Outside a step the exits go to the behaviours at once; inside one they wait for AfterStep, so no
// behaviour runs in the middle of the sync.
void PhysicsWorld::Impl::LeaveRole(Collider& c) {
    auto* n = c.native_;
    if (inStep) {
        contacts.Forget(n->seq, &pendingExits);  // told after the step, with the others
    } else {
        std::vector<ContactTracker::Contact> exits;
        contacts.Forget(n->seq, &exits);
        PhysicsEvents::DeliverTriggerExits(*this, exits);
    }
    switch (n->role) {
        case ColliderRole::Static:
        case ColliderRole::Trigger:
            // The world must drop the object before it is deleted, or it would be left with a
            // dangling pointer.
            world->removeCollisionObject(n->object);
            delete n->object;
            n->object = nullptr;
            break;
        case ColliderRole::Member: {
            Rigidbody* body = n->body;
            auto* bn = body->native_;
            std::erase(bn->members, &c);
            bn->membersDirty = true;
            // The compound must not keep a shape that may be deleted before the next step.
            if (bn->body) RebuildBody(*body);
            break;
        }
        case ColliderRole::None:
            break;
    }
    // With the role cleared, SyncCollider cannot take its short path, so a collider that is still
    // active is set up anew.
    n->role = ColliderRole::None;
    n->body = nullptr;
}

// ---- impl: bodies ------------------------------------------------------------------------

void PhysicsWorld::Impl::MakeBody(Rigidbody& rb) {
    // Makes the Bullet body but does not add it to the world; SyncBody does that once the compound
    // and mass are set. It has no motion state, so poses are read and written on the body
    // directly.
    auto* n = rb.native_;
    btRigidBody::btRigidBodyConstructionInfo info(rb.mass(), nullptr, emptyShape.get());
    n->body = new btRigidBody(info);
    n->body->setUserIndex(int(PhysicsObjectKind::Body));
    n->body->setUserPointer(n);
    // Gravity is set per body; herd bodies do not tumble, so skip the gyroscopic term.
    n->body->setFlags((n->body->getFlags() | BT_DISABLE_WORLD_GRAVITY) &
                      ~BT_ENABLE_GYROSCOPIC_FORCE_IMPLICIT_BODY);
    n->lastPos = rb.transform().position();
    n->lastRot = rb.transform().rotation();
    btTransform t = ToBt(n->lastPos, n->lastRot);
    n->body->setWorldTransform(t);
    // Bullet derives a kinematic body's velocity from the difference between this transform and
    // the world transform, so both have to start out equal.
    n->body->setInterpolationWorldTransform(t);
    // These stand for values not yet sent: they differ from ordinary settings, so the comparisons
    // in SyncBody fail and the real values are pushed.
    n->nativeMass = -1;
    n->nativeConstraints = ~0u;
    n->nativeDrag = n->nativeAngularDrag = -1;
    n->membersDirty = true;
}

void PhysicsWorld::Impl::RebuildBody(Rigidbody& rb) {
    auto* n = rb.native_;
    bool was = n->inWorld;
    // Taking the body out also drops the pairs and contacts built on the old compound. Its
    // velocity is saved on the way out and restored when it is added again.
    if (was) RemoveBodyFromWorld(rb);
    btCompoundShape* old = n->compound;
    n->compound = nullptr;
    if (!n->members.empty()) {
        // Child poses come from the members' lastPos and lastRot, so these must be up to date
        // before the rebuild. The compound does not own the child shapes, and deleting it leaves
        // them alone.
        n->compound = new btCompoundShape(true, int(n->members.size()));
        for (Collider* c : n->members)
            n->compound->addChildShape(ToBt(c->native_->lastPos, c->native_->lastRot),
                                       c->native_->shape);
    }
    n->body->setCollisionShape(n->compound ? static_cast<btCollisionShape*>(n->compound)
                                           : emptyShape.get());
    // Deleted only now that the body points at the new compound or at the empty shape.
    delete old;
    n->membersDirty = false;
    n->nativeMass = -1;  // the inertia follows the shape
    if (was) AddBodyToWorld(rb);
}

// Relies on nativeKinematic and the compound being set, since the collision group and mask are
// chosen here and stay fixed until the body is added again.
void PhysicsWorld::Impl::AddBodyToWorld(Rigidbody& rb) {
    auto* n = rb.native_;
    if (n->inWorld) return;
    int group, mask;
    // Bullet pairs two objects only if each one's mask accepts the other's group. Kinematic bodies
    // therefore meet simulated ones, but not each other and not static colliders.
    if (n->nativeKinematic) {
        group = btBroadphaseProxy::KinematicFilter;
        mask = btBroadphaseProxy::DefaultFilter;
    } else {
        group = btBroadphaseProxy::DefaultFilter;
        mask = btBroadphaseProxy::DefaultFilter | btBroadphaseProxy::StaticFilter |
               btBroadphaseProxy::KinematicFilter;
    }
    if (!n->compound) mask = 0;  // a body of triggers only: it moves but touches nothing
    world->addRigidBody(n->body, group, mask);
    n->inWorld = true;
    if (n->nativeKinematic) {
        // A kinematic body must not fall asleep, because Bullet does not see the moves a script is
        // going to make.
        n->body->forceActivationState(DISABLE_DEACTIVATION);
    } else {
        n->body->forceActivationState(ACTIVE_TAG);
        // Puts back the velocity that RemoveBodyFromWorld saved, so a rebuild or a change of mass
        // does not stop a moving body.
        n->body->setLinearVelocity(ToBt(rb.velocity_) * n->body->getLinearFactor());
        n->body->setAngularVelocity(ToBt(rb.angularVelocity_) * n->body->getAngularFactor());
    }
}

void PhysicsWorld::Impl::RemoveBodyFromWorld(Rigidbody& rb) {
    auto* n = rb.native_;
    if (!n->inWorld) return;
    // The velocity of a kinematic body comes from its moves, so it is not kept as the body's own.
    if (!n->nativeKinematic) {
        rb.velocity_ = FromBt(n->body->getLinearVelocity());
        rb.angularVelocity_ = FromBt(n->body->getAngularVelocity());
    }
    world->removeRigidBody(n->body);
    n->inWorld = false;
}

// Brings one body up to date in a fixed order: compound, then kinematic state and mass, then
// settings, and pose and forces last. Later parts rely on the earlier ones, for example on the
// factors for frozen axes. An inactive object leaves the world but keeps its Bullet body for
// later.
void PhysicsWorld::Impl::SyncBody(Rigidbody& rb, float dt) {
    auto* n = rb.native_;
    if (!rb.gameObject().activeInHierarchy()) {
        if (n->inWorld) RemoveBodyFromWorld(rb);
        return;
    }
    if (!n->body) MakeBody(rb);
    // This comes before the mass check because the rebuild resets nativeMass, which sends the body
    // through the block below to compute its inertia for the new shape.
    if (n->membersDirty) RebuildBody(rb);
    btRigidBody* b = n->body;

    bool kinematic = rb.isKinematic();
    // The body leaves the world for these changes because its group and mask are fixed when it is
    // added. A body that is not in the world yet, or was inactive, takes the same way in.
    if (kinematic != n->nativeKinematic || rb.mass() != n->nativeMass || !n->inWorld) {
        bool wasIn = n->inWorld;
        if (wasIn) RemoveBodyFromWorld(rb);
        if (kinematic && !n->nativeKinematic) {
            // A kinematic body has no speed of its own; it starts from rest when released.
            rb.velocity_ = rb.angularVelocity_ = {0, 0, 0};
            b->setLinearVelocity(btVector3(0, 0, 0));
            b->setAngularVelocity(btVector3(0, 0, 0));
        }
        n->nativeKinematic = kinematic;
        n->nativeMass = rb.mass();
        if (kinematic) {
            b->setMassProps(0, btVector3(0, 0, 0));
            b->setCollisionFlags(b->getCollisionFlags() | btCollisionObject::CF_KINEMATIC_OBJECT);
        } else {
            btVector3 inertia(0, 0, 0);
            // Without a compound there is no shape to measure, so each axis gets 0.4 times the
            // mass: a mass of 5 gives 2.
            if (n->compound)
                n->compound->calculateLocalInertia(rb.mass(), inertia);
            else
                inertia = btVector3(1, 1, 1) * (0.4f * rb.mass());
            b->setCollisionFlags(b->getCollisionFlags() & ~btCollisionObject::CF_KINEMATIC_OBJECT);
            b->setMassProps(rb.mass(), inertia);
        }
        b->updateInertiaTensor();
        // Whatever the transform says is where the body starts.
        n->lastPos = rb.transform().position();
        n->lastRot = rb.transform().rotation();
        btTransform t = ToBt(n->lastPos, n->lastRot);
        b->setWorldTransform(t);
        b->setInterpolationWorldTransform(t);
        AddBodyToWorld(rb);
    }

    if (rb.constraints() != n->nativeConstraints) {
        uint32_t c = rb.constraints();
        n->nativeConstraints = c;
        // A factor of 0 blocks forces and impulses on an axis and 1 lets them through. Velocity
        // the body already has is handled further down.
        b->setLinearFactor(btVector3(c & kFreezePositionX ? 0 : 1, c & kFreezePositionY ? 0 : 1,
                                     c & kFreezePositionZ ? 0 : 1));
        b->setAngularFactor(btVector3(c & kFreezeRotationX ? 0 : 1, c & kFreezeRotationY ? 0 : 1,
                                      c & kFreezeRotationZ ? 0 : 1));
    }
    Vector3 g = rb.useGravity ? owner.gravity : Vector3{0, 0, 0};
    // The comparison also catches a change of the world's gravity, not just of this body's switch.
    // Simulated bodies are woken, because a sleeping one would go on hanging where it is.
    if (g != n->appliedGravity || rb.useGravity != n->nativeGravity) {
        n->appliedGravity = g;
        n->nativeGravity = rb.useGravity;
        b->setGravity(ToBt(g));
        if (!kinematic) b->activate(true);
    }
    if (rb.friction != n->nativeFriction) {
        n->nativeFriction = rb.friction;
        b->setFriction(std::max(0.0f, rb.friction));
    }
    // A drag of 1 gives a damping of about 0.632, and a step of 0.02 seconds then keeps
    // 0.368^0.02, about 0.98, of the speed.
    if (rb.drag != n->nativeDrag || rb.angularDrag != n->nativeAngularDrag) {
        n->nativeDrag = rb.drag;
        n->nativeAngularDrag = rb.angularDrag;
        // Per-second drag d keeps exp(-d t) of the speed, as Bullet's damping (1 - x)^t does.
        b->setDamping(1 - std::exp(-std::max(0.0f, rb.drag)),
                      1 - std::exp(-std::max(0.0f, rb.angularDrag)));
    }

    // Bodies whose transform nobody wrote since the last look (a herd between its steps,
    // the level's kinematic boxes) keep their pose in Bullet as it is.
    const uint64_t stamp = rb.transform().ChangeStamp();
    // AfterStep stores the stamp after its own writes, so a pose that came from the simulation is
    // not taken for one written by a script.
    const bool unwritten = stamp == n->poseStamp;
    n->poseStamp = stamp;
    Vector3 p = unwritten ? n->lastPos : rb.transform().position();
    Quaternion q = unwritten ? n->lastRot : rb.transform().rotation();
    if (kinematic) {
        // The speed of a kinematic body is its move divided by the step: 0.1 units in 0.02 seconds
        // make 5 units per second. A jump of 3 units is over the teleport limit and counts as no
        // speed.
        Vector3 moved = p - n->lastPos;
        if (!unwritten && PoseChanged(p, q, n->lastPos, n->lastRot)) {
            btTransform t = ToBt(p, q);
            b->setWorldTransform(t);
            bool teleport = glm::length(moved) > kTeleportDistance;
            // With both transforms equal, Bullet also derives no velocity from the jump.
            if (teleport) b->setInterpolationWorldTransform(t);
            n->stepStartVelocity = teleport ? Vector3{0, 0, 0} : moved / dt;
            n->lastPos = p;
            n->lastRot = q;
        } else {
            n->stepStartVelocity = {0, 0, 0};
        }
        // Forces do not act on a kinematic body. They are dropped here so that they do not pile up
        // and hit it on release.
        n->pendingForce = {0, 0, 0};
        return;
    }
    if (!unwritten && PoseChanged(p, q, n->lastPos, n->lastRot)) {
        // A script (or a moving parent) moved a simulated body: it jumps there.
        btTransform t = ToBt(p, q);
        b->setWorldTransform(t);
        b->setInterpolationWorldTransform(t);
        b->activate(true);
        n->lastPos = p;
        n->lastRot = q;
    }
    // pushes collects the change of speed the force will cause, without frozen axes: a force of 10
    // on a mass of 5 adds 0.04 in a step of 0.02 seconds. Clearing pendingForce afterwards keeps
    // it from being applied twice.
    if (n->pendingForce != Vector3{0, 0, 0}) {
        if (n->gatherPushes)
            n->pushes += n->pendingForce * FromBt(b->getLinearFactor()) * (dt / rb.mass());
        b->applyCentralForce(ToBt(n->pendingForce));
        b->activate(true);
        n->pendingForce = {0, 0, 0};
    }
    // The factors stop new impulses but not a speed the body had before the axis was frozen, so
    // that part is removed here.
    if (rb.constraints() & kFreezePosition) {
        b->setLinearVelocity(b->getLinearVelocity() * b->getLinearFactor());
    }
    if (rb.constraints() & kFreezeRotation) {
        b->setAngularVelocity(b->getAngularVelocity() * b->getAngularFactor());
    }
    // Taken last, so it includes the corrections above. ContactVelocity falls back on it when no
    // contact of the body starts in the step.
    n->stepStartVelocity = FromBt(b->getLinearVelocity());
}

// ---- impl: colliders ---------------------------------------------------------------------

namespace {

// A collider's own shape fields, read by the shape type the collider was built with.
Vector4 RawShape(const Collider& c, int type) {
    // The type must match the collider's real class, since the casts are not checked. The values
    // are unscaled; changes of scale are noticed through the transform's stamp.
    if (type == 0) return Vector4(static_cast<const BoxCollider&>(c).size, 0);
    const auto& cap = static_cast<const CapsuleCollider&>(c);
    return {cap.radius, cap.height, float(cap.direction), 1};
}

}  // namespace

// Decides cheaply whether a collider needs any work and leaves the rest to SyncColliderFully. The
// synced fields are written only while the collider has a role, so one without a role always goes
// the full way when it is active.
void PhysicsWorld::Impl::SyncCollider(Collider& c) {
    auto* n = c.native_;
    bool active = c.enabled && c.gameObject().activeInHierarchy();
    if (!active && n->role == ColliderRole::None) return;  // switched off, and out already
    // Most colliders (the level's) have not changed since the last step, and those on a
    // moving body's own object (the herd's) have not changed within it.
    const uint64_t stamp = c.transform().ChangeStamp();
    if (active && n->role != ColliderRole::None && bodiesVersion == n->syncedBodies &&
        c.isTrigger == n->syncedTrigger && c.center == n->syncedCenter &&
        RawShape(c, n->key.type) == n->syncedShape) {
        if (stamp == n->syncedStamp) return;
        // The transform changed, but the collider sits on its body's own object with the same
        // scale, so its pose within the body is the same and only the stamp has to be renewed.
        if (n->role == ColliderRole::Member && &n->body->gameObject() == &c.gameObject() &&
            c.transform().lossyScale() == n->syncedScale) {
            n->syncedStamp = stamp;
            return;
        }
    }
    SyncColliderFully(c, active);
    if (n->role == ColliderRole::None) return;
    n->syncedStamp = stamp;
    n->syncedBodies = bodiesVersion;
    n->syncedTrigger = c.isTrigger;
    n->syncedCenter = c.center;
    n->syncedShape = RawShape(c, n->key.type);
    n->syncedScale = c.transform().lossyScale();
}

// Works out what the collider should be now and changes what differs. The shape comes first
// because SetRole hands it to Bullet. A collider whose key has a negative type has no shape to
// offer and is treated as inactive.
void PhysicsWorld::Impl::SyncColliderFully(Collider& c, bool active) {
    auto* n = c.native_;
    ShapeKey key;
    if (active) {
        key = KeyOf(c);
        if (key.type < 0) active = false;
    }
    if (!active) {
        if (n->role != ColliderRole::None) LeaveRole(c);
        return;
    }
    Rigidbody* body = AttachedBody(c);
    ColliderRole want = c.isTrigger ? ColliderRole::Trigger
                        : body      ? ColliderRole::Member
                                    : ColliderRole::Static;
    if (!n->shape || !(key == n->key)) RebuildShape(c, key);
    // The body is compared for triggers too, as TriggerProbe uses it to leave out overlaps within
    // one body.
    if (n->role != want || n->body != body) {
        if (n->role != ColliderRole::None) LeaveRole(c);
        SetRole(c, want, body);
        return;
    }
    // Only static and member poses are followed here. Triggers are placed in AfterStep, once the
    // bodies have moved.
    if (want == ColliderRole::Static) {
        Vector3 p;
        Quaternion q;
        WorldPose(c, p, q);
        if (PoseChanged(p, q, n->lastPos, n->lastRot)) {
            n->lastPos = p;
            n->lastRot = q;
            n->object->setWorldTransform(ToBt(p, q));
            world->updateSingleAabb(n->object);
        }
    } else if (want == ColliderRole::Member) {
        Vector3 p;
        Quaternion q;
        MemberPose(c, *body, p, q);
        if (PoseChanged(p, q, n->lastPos, n->lastRot)) {
            // A child collider moved inside its body.
            n->lastPos = p;
            n->lastRot = q;
            auto* bn = body->native_;
            // If a rebuild is due anyway, the lastPos and lastRot stored above are enough, because
            // RebuildBody reads them.
            if (bn->compound && !bn->membersDirty) {
                auto it = std::find(bn->members.begin(), bn->members.end(), &c);
                bn->compound->updateChildTransform(int(it - bn->members.begin()), ToBt(p, q), true);
                if (bn->inWorld) world->updateSingleAabb(bn->body);
            }
        }
    }
}

// ---- impl: the step ----------------------------------------------------------------------

void PhysicsWorld::Impl::Sync(float dt) {
    // Cleared before the work starts, so that a component registered while the sync runs sets it
    // again and is not missed.
    unsynced = false;
    // Colliders first: they decide which bodies need new compounds.
    for (size_t i = 0; i < colliders.size(); ++i) SyncCollider(*colliders[i]);
    // Uses an index because Register may append to the list, which would invalidate iterators.
    for (size_t i = 0; i < bodies.size(); ++i) SyncBody(*bodies[i], dt);
}

void PhysicsWorld::Impl::Step(float dt) {
    // Stays set through the sync, the simulation and the delivery of events, so a collider that
    // leaves in any of them has its exits queued.
    inStep = true;
    lastStep = dt;
    Sync(dt);
    // Raised before the simulation, so velocities recorded in OnContactStarted carry the number
    // that ContactVelocity compares with during delivery.
    ++stepIndex;
    VT_ASSERT(!gStepping, "a physics step started inside another");
    gStepping = this;
    // With zero substeps Bullet advances once by exactly dt and does not divide the time or carry
    // a remainder over.
    world->stepSimulation(dt, 0, dt);
    gStepping = nullptr;
    AfterStep();
    inStep = false;
}

void PhysicsWorld::Impl::AfterStep() {
    // Simulated bodies move their transforms (world pose, whatever the parent).
    for (Rigidbody* rb : bodies) {
        auto* n = rb->native_;
        // Kinematic bodies follow their transforms and not the other way round, and sleeping
        // bodies have not moved.
        if (!n->inWorld || n->nativeKinematic || !n->body->isActive()) continue;
        const btTransform& t = n->body->getWorldTransform();
        Vector3 p = FromBt(t.getOrigin());
        Quaternion q = FromBt(t.getRotation());
        if (!PoseChanged(p, q, n->lastPos, n->lastRot)) continue;
        Transform& tr = rb->transform();
        tr.SetPosition(p);
        tr.SetRotation(q);
        // Under a parent the world pose is stored as a local one and may come back slightly
        // different. Keeping the value read back stops the next sync from seeing that difference
        // as a move.
        if (tr.parent()) {
            n->lastPos = tr.position();
            n->lastRot = tr.rotation();
        } else {
            n->lastPos = p;
            n->lastRot = q;
        }
        n->poseStamp = tr.ChangeStamp();
    }
    // Queries between steps see the bodies where they now are.
    world->updateAabbs();

    // The lists are the system's own, kept from step to step: a step allocates nothing.
    auto& seen = stepLists.seen;
    auto& started = stepLists.started;
    seen.clear();
    started.clear();
    int manifolds = dispatcher->getNumManifolds();
    for (int i = 0; i < manifolds; ++i) {
        btPersistentManifold* m = dispatcher->getManifoldByIndexInternal(i);
        // A manifold can outlive its contact points while the bounds of the two objects still
        // overlap, so an empty one is no touch.
        if (m->getNumContacts() == 0) continue;
        const btManifoldPoint& pt = m->getContactPoint(0);
        // The first point stands for the whole manifold. Its indices are the child numbers that
        // ColliderOf needs to find the member of a compound.
        Collider* a = ColliderOf(m->getBody0(), pt.m_index0);
        Collider* b = ColliderOf(m->getBody1(), pt.m_index1);
        if (!a || !b || a->isTrigger || b->isTrigger) continue;
        seen.push_back(ContactTracker::Make(a->native_->seq, a, b->native_->seq, b,
                                            FromBt(pt.getPositionWorldOnB())));
    }
    contacts.UpdateCollisions(seen, started);

    // Triggers take the pose their object has after the step, then look for overlaps.
    auto& overlaps = stepLists.overlaps;
    auto& entered = stepLists.entered;
    auto& exited = stepLists.exited;
    overlaps.clear();
    entered.clear();
    exited.clear();
    // Exits queued since the last swap are reported first, and UpdateTriggers appends to them. The
    // swap leaves the emptied list behind for the exits of the next round.
    exited.swap(pendingExits);
    TriggerProbe probe;
    probe.out = &overlaps;
    for (Collider* c : colliders) {
        auto* n = c->native_;
        if (n->role != ColliderRole::Trigger) continue;
        Vector3 p;
        Quaternion q;
        WorldPose(*c, p, q);
        // The trigger must be moved before its contact test, which uses the object's current pose.
        if (PoseChanged(p, q, n->lastPos, n->lastRot)) {
            n->lastPos = p;
            n->lastRot = q;
            n->object->setWorldTransform(ToBt(p, q));
            world->updateSingleAabb(n->object);
        }
        probe.trigger = n;
        world->contactTest(n->object, probe);
    }
    contacts.UpdateTriggers(overlaps, entered, exited);

    // Exits go out before enters, and collisions last. Behaviours may remove colliders in these
    // calls; since inStep is still set, exits caused through LeaveRole go to pendingExits and are
    // delivered after the next step.
    PhysicsEvents::DeliverTriggerExits(*this, exited);
    PhysicsEvents::DeliverTriggerEnters(*this, entered);
    PhysicsEvents::DeliverCollisions(*this, started);
}

}  // namespace vt
