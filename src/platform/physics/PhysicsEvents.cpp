/*
 * Turns lists of contact pairs into calls on behaviours, for collider a of a pair first and then
 * for b. A callback may destroy objects, so colliders and listening objects are held through Ref
 * and checked again between calls, and a pair that has lost a side is passed over.
 */
#include "platform/physics/PhysicsEvents.h"

#include "platform/core/GameObject.h"
#include "platform/physics/Physics.h"
#include "platform/physics/PhysicsWorldImpl.h"

namespace vt {
namespace {

// The objects that hear about a collider's contacts: its own, then its body's.
template <class Fn>
void ForEachListener(PhysicsWorld::Impl& world, Collider& self, Fn&& fn) {
    GameObject* own = &self.gameObject();
    Rigidbody* body = world.AttachedBody(self);
    GameObject* targets[2] = {own, body ? &body->gameObject() : nullptr};
    // A collider on its body's own object would otherwise be told twice.
    if (targets[1] == own) targets[1] = nullptr;
    // What a callback moves is an event (a mount, a lap of ground moved ahead), not motion.
    Transform::Jumps jumps;
    for (GameObject* g : targets) {
        if (!g || g->destroyed()) continue;
        Ref<GameObject> alive(g);
        for (Behaviour* b : g->GetComponents<Behaviour>()) {
            // The previous callback may have destroyed g; the return then also leaves out the
            // body's object.
            if (!alive) return;
            if (b->isActiveAndEnabled()) fn(*b);
        }
    }
}

void Trigger(PhysicsWorld::Impl& world, const std::vector<ContactTracker::Contact>& pairs,
             bool enter) {
    for (const auto& p : pairs) {
        Ref<Collider> a(p.a), b(p.b);
        if (a && b) {
            ForEachListener(world, *p.a, [&](Behaviour& x) {
                enter ? x.OnTriggerEnter(*p.b) : x.OnTriggerExit(*p.b);
            });
        }
        // Asked again because a's callbacks may have destroyed either collider.
        if (a && b) {
            ForEachListener(world, *p.b, [&](Behaviour& x) {
                enter ? x.OnTriggerEnter(*p.a) : x.OnTriggerExit(*p.a);
            });
        }
    }
}

}  // namespace

void PhysicsEvents::DeliverTriggerEnters(PhysicsWorld::Impl& world,
                                         const std::vector<ContactTracker::Contact>& pairs) {
    Trigger(world, pairs, true);
}

void PhysicsEvents::DeliverTriggerExits(PhysicsWorld::Impl& world,
                                        const std::vector<ContactTracker::Contact>& pairs) {
    Trigger(world, pairs, false);
}

void PhysicsEvents::DeliverCollisions(PhysicsWorld::Impl& world,
                                      const std::vector<ContactTracker::Contact>& pairs) {
    for (const auto& p : pairs) {
        Ref<Collider> a(p.a), b(p.b);
        if (!a || !b) continue;
        Rigidbody* bodyA = world.AttachedBody(*p.a);
        Rigidbody* bodyB = world.AttachedBody(*p.b);
        // Velocities from before this step's solve.
        Vector3 va = world.ContactVelocity(bodyA), vb = world.ContactVelocity(bodyB);
        // Both sides are filled in before any callback, so what a's listeners change does not
        // alter b's numbers. With va = (2, 0, 0) and vb = (5, 0, 0), a hears (3, 0, 0) and b hears
        // (-3, 0, 0).
        Collision toA{&p.b->gameObject(), p.b, bodyB, vb - va, p.point};
        Collision toB{&p.a->gameObject(), p.a, bodyA, va - vb, p.point};
        ForEachListener(world, *p.a, [&](Behaviour& x) { x.OnCollisionEnter(toA); });
        if (a && b) ForEachListener(world, *p.b, [&](Behaviour& x) { x.OnCollisionEnter(toB); });
    }
}

}  // namespace vt
