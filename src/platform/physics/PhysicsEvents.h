#pragma once
// Hands the contacts of a physics step to the behaviours: each side of a pair hears about
// the other collider, on the collider's own object and on its body's object.
#include <vector>

#include "platform/physics/ContactTracker.h"
#include "platform/physics/PhysicsWorld.h"

namespace vt {

class PhysicsEvents {
public:
    static void DeliverTriggerEnters(PhysicsWorld::Impl& world,
                                     const std::vector<ContactTracker::Contact>& pairs);
    static void DeliverTriggerExits(PhysicsWorld::Impl& world,
                                    const std::vector<ContactTracker::Contact>& pairs);
    static void DeliverCollisions(PhysicsWorld::Impl& world,
                                  const std::vector<ContactTracker::Contact>& pairs);
};

}  // namespace vt
