#pragma once
// Internals of the physics system, shared by the physics sources only. No library headers:
// the Bullet types are forward-declared and used through pointers.
#include <cstdint>
#include <memory>
#include <unordered_map>
#include <vector>

#include "platform/physics/Collider.h"
#include "platform/physics/ContactTracker.h"
#include "platform/physics/PhysicsWorld.h"
#include "platform/physics/Rigidbody.h"

class btBroadphaseInterface;
class btCollisionDispatcher;
class btCollisionObject;
class btCollisionShape;
class btCompoundShape;
class btDefaultCollisionConfiguration;
class btDiscreteDynamicsWorld;
class btEmptyShape;
class btRigidBody;
class btSequentialImpulseConstraintSolver;

namespace vt {

// What a Bullet collision object stands for (its user index).
enum class PhysicsObjectKind : int { None = 0, Body = 1, Static = 2, Trigger = 3 };

// How a collider takes part this step.
enum class ColliderRole { None, Static, Trigger, Member };

// The parameters a collider's shape was built from; a change rebuilds the shape.
struct ShapeKey {
    int type = -1;  // 0 box, 1 capsule
    Vector3 dims{0, 0, 0};
    int direction = 1;
    bool operator==(const ShapeKey&) const = default;
};

struct Collider::Native {
    PhysicsWorld::Impl* world = nullptr;
    Collider* owner = nullptr;
    uint64_t seq = 0;  // creation order; never reused
    ColliderRole role = ColliderRole::None;
    btCollisionShape* shape = nullptr;  // owned
    ShapeKey key;
    btCollisionObject* object = nullptr;  // owned; static collider or trigger
    Rigidbody* body = nullptr;            // body it is a member of, or a trigger's body
    Vector3 lastPos{0, 0, 0};             // world pose (static, trigger) or pose in the body
    Quaternion lastRot{1, 0, 0, 0};
    // What the last full sync saw; while all of it holds, a sync has nothing to do.
    uint64_t syncedStamp = 0, syncedBodies = 0;
    bool syncedTrigger = false;
    Vector3 syncedCenter{0, 0, 0};
    Vector4 syncedShape{0, 0, 0, 0};
    // A collider on its body's own object keeps its place in the body however the body
    // moves: only its scale can change the shape or that place.
    Vector3 syncedScale{1, 1, 1};
};

struct Rigidbody::Native {
    PhysicsWorld::Impl* world = nullptr;
    Rigidbody* owner = nullptr;
    btRigidBody* body = nullptr;          // owned
    btCompoundShape* compound = nullptr;  // owned; null while the body has no solid collider
    std::vector<Collider*> members;       // solid colliders, in compound child order
    bool membersDirty = true;
    bool inWorld = false;
    bool nativeKinematic = false;
    float nativeMass = -1;
    uint32_t nativeConstraints = ~0u;
    bool nativeGravity = false;
    Vector3 appliedGravity{0, 0, 0};
    float nativeDrag = -1, nativeAngularDrag = -1;
    float nativeFriction = -1;
    Vector3 lastPos{0, 0, 0};  // pose last written to or taken from the transform
    Quaternion lastRot{1, 0, 0, 0};
    // The transform's change stamp when it last matched lastPos and lastRot: while it holds,
    // nothing has written the transform since and the pose needs no look.
    uint64_t poseStamp = 0;
    Vector3 pendingForce{0, 0, 0};  // Force and Acceleration, for the next step
    // While something else sets this body's velocity every frame (its navigation agent), the
    // velocity that forces and impulses give it is gathered here for that driver to carry.
    bool gatherPushes = false;
    Vector3 pushes{0, 0, 0};
    Vector3 stepStartVelocity{0, 0, 0};
    Vector3 contactVelocity{0, 0, 0};  // taken in the narrowphase, before the solve
    uint64_t contactVelocityStep = 0;
};

struct PhysicsWorld::Impl {
    explicit Impl(PhysicsWorld& owner);
    ~Impl();

    PhysicsWorld& owner;
    std::unique_ptr<btDefaultCollisionConfiguration> configuration;
    std::unique_ptr<btCollisionDispatcher> dispatcher;
    std::unique_ptr<btBroadphaseInterface> broadphase;
    std::unique_ptr<btSequentialImpulseConstraintSolver> solver;
    std::unique_ptr<btDiscreteDynamicsWorld> world;
    std::unique_ptr<btEmptyShape> emptyShape;

    std::vector<Collider*> colliders;  // creation order
    std::vector<Rigidbody*> bodies;    // creation order
    std::unordered_map<const GameObject*, Rigidbody*> bodyOf;
    uint64_t bodiesVersion = 0;  // rises whenever a body joins or leaves bodyOf
    uint64_t nextSeq = 1;
    uint64_t stepIndex = 0;
    float lastStep = 0.02f;
    bool inStep = false;
    bool unsynced = false;  // components joined since the last sync

    // Queries between steps bring new components in first (a scene's first frame).
    void SyncForQuery() {
        if (unsynced && !inStep) Sync(lastStep);
    }
    ContactTracker contacts;
    std::vector<ContactTracker::Contact> pendingExits;  // overlaps ended while syncing
    struct StepLists {
        std::vector<ContactTracker::Contact> seen, started, overlaps, entered, exited;
    } stepLists;

    // Registration, from the components' attach and detach.
    void Register(Collider& c);
    void Unregister(Collider& c);
    void Register(Rigidbody& rb);
    void Unregister(Rigidbody& rb);

    void Step(float dt);
    void Sync(float dt);
    void SyncCollider(Collider& c);
    void SyncColliderFully(Collider& c, bool active);
    void SyncBody(Rigidbody& rb, float dt);
    void AfterStep();

    Rigidbody* AttachedBody(const Collider& c) const;
    void SetRole(Collider& c, ColliderRole role, Rigidbody* body);
    void LeaveRole(Collider& c);
    void RebuildShape(Collider& c, const ShapeKey& key);
    void RebuildBody(Rigidbody& rb);
    void AddBodyToWorld(Rigidbody& rb);
    void RemoveBodyFromWorld(Rigidbody& rb);
    void MakeBody(Rigidbody& rb);

    // The collider a Bullet object (and compound child index) stands for.
    Collider* ColliderOf(const btCollisionObject* obj, int childIndex) const;
    // Collider pose in world space: object pose with the centre applied.
    static void WorldPose(const Collider& c, Vector3& pos, Quaternion& rot);
    // Collider pose in its body's frame.
    static void MemberPose(const Collider& c, const Rigidbody& body, Vector3& pos, Quaternion& rot);
    static ShapeKey KeyOf(const Collider& c);

    // Body state used by the components.
    bool LiveDynamic(const Rigidbody& rb) const;
    Vector3 BulletVelocity(const Rigidbody& rb) const;
    void SetBulletVelocity(Rigidbody& rb, Vector3 v);
    Vector3 BulletAngularVelocity(const Rigidbody& rb) const;
    void SetBulletAngularVelocity(Rigidbody& rb, Vector3 w);
    // Velocity of the body now, for contacts: Bullet's when it simulates, else the stored one.
    Vector3 ContactVelocity(const Rigidbody* rb) const;
};

}  // namespace vt
