/*
 * Gives each test its own World with a PhysicsWorld in it, helpers that add objects to that world,
 * and stepping through Frames. ContactLog and Runner are components a test attaches to an object,
 * to record contacts or to set its body's velocity. A derived SetUp must call this one before it
 * touches the world. The world owns the objects, so references from the helpers must not be used
 * after it is reset.
 */
#pragma once
// A small headless world with physics (and navigation when asked): helpers that place boxes,
// capsules and bodies, and step frames of 1/60 s.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "platform/core/Log.h"
#include "platform/core/Time.h"
#include "platform/core/World.h"
#include "platform/physics/Collider.h"
#include "platform/physics/Physics.h"
#include "platform/physics/PhysicsWorld.h"
#include "platform/physics/Rigidbody.h"

namespace vt::test {

// Records the contacts its object hears.
struct ContactLog : Behaviour {
    struct Entry {
        std::string kind;  // "enter", "exit", "collision"
        std::string other;
        // Filled in for "collision" entries only; trigger entries keep zero.
        Vector3 relativeVelocity{0, 0, 0};
    };
    std::vector<Entry> entries;

    void OnTriggerEnter(Collider& c) override { entries.push_back({"enter", c.gameObject().name}); }
    void OnTriggerExit(Collider& c) override { entries.push_back({"exit", c.gameObject().name}); }
    void OnCollisionEnter(const Collision& c) override {
        entries.push_back({"collision", c.gameObject->name, c.relativeVelocity});
    }
    // An empty other counts contacts with any object.
    int Count(const std::string& kind, const std::string& other = "") const {
        int n = 0;
        for (auto& e : entries)
            if (e.kind == kind && (other.empty() || e.other == other)) ++n;
        return n;
    }
    // Points into entries, so a contact recorded later may invalidate it; read it before stepping
    // again. Null when nothing matches.
    const Entry* First(const std::string& kind, const std::string& other = "") const {
        for (auto& e : entries)
            if (e.kind == kind && (other.empty() || e.other == other)) return &e;
        return nullptr;
    }
};

// Drives its body at a fixed horizontal velocity every frame, as the ridden animal does.
struct Runner : Behaviour {
    Vector3 velocity{0, 0, 0};
    void Update() override {
        // The object must have a Rigidbody, as the result is used unchecked.
        auto* rb = gameObject().GetComponent<Rigidbody>();
        Vector3 v = velocity;
        // Keeps the body's own vertical speed, so falling goes on; the y of velocity is ignored.
        v.y = rb->velocity().y;
        rb->SetVelocity(v);
    }
};

class PhysicsFixture : public ::testing::Test {
protected:
    static constexpr float kFrame = 1.0f / 60;

    void SetUp() override {
        Log::SetEcho(false);
        // Time is static and outlives the world, so it is reset before and after each test.
        Time::Reset();
        world = std::make_unique<World>();
        physics = &world->AddSubsystem<PhysicsWorld>();
    }
    void TearDown() override {
        world.reset();
        Time::Reset();
    }

    GameObject& Box(const std::string& name, Vector3 pos, Vector3 size,
                    const std::string& tag = "Untagged", bool trigger = false) {
        GameObject& g = world->CreateObject(name);
        g.tag = tag;
        g.transform().SetPosition(pos);
        auto& box = g.AddComponent<BoxCollider>();
        box.size = size;
        box.isTrigger = trigger;
        return g;
    }
    // A capsule standing upright, its feet at pos.
    GameObject& Capsule(const std::string& name, Vector3 pos, float radius = 0.5f,
                        float height = 2) {
        GameObject& g = world->CreateObject(name);
        g.transform().SetPosition(pos);
        auto& cap = g.AddComponent<CapsuleCollider>();
        cap.radius = radius;
        cap.height = height;
        // With height 2 the centre sits at y = 1, so the capsule spans 0 to 2 above pos.
        cap.center = {0, height / 2, 0};
        return g;
    }
    Rigidbody& Body(GameObject& g, float mass = 1, bool kinematic = false) {
        auto& rb = g.AddComponent<Rigidbody>();
        rb.SetMass(mass);
        rb.SetKinematic(kinematic);
        return rb;
    }
    // Ground: a slab whose top face is at y = 0.
    GameObject& Ground(float width = 60, float length = 400, float z = 0) {
        // Centre at -0.5 plus half the thickness of 1 puts the top at 0.
        return Box("Ground", {0, -0.5f, z}, {width, 1, length}, "ground");
    }

    void Frames(int n, float frame = kFrame) {
        for (int i = 0; i < n; ++i) world->Step(frame);
    }
    // Adding 0.5 rounds to the nearest frame, as the cast alone would drop a frame when the
    // quotient falls just short: 1.5 s gives 90.
    void Seconds(float s) { Frames(static_cast<int>(s / kFrame + 0.5f)); }

    std::unique_ptr<World> world;
    // Not owned; a test that replaces world must set this again.
    PhysicsWorld* physics = nullptr;
};

}  // namespace vt::test
