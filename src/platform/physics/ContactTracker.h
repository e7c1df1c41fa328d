#pragma once
// Remembers which collider pairs touch from one physics step to the next and reports the
// pairs that start (and, for triggers, stop) touching.
#include <cstdint>
#include <vector>

#include "platform/math/Math.h"

namespace vt {

class Collider;

class ContactTracker {
public:
    struct Contact {
        uint64_t seqA = 0, seqB = 0;  // creation order of the colliders, seqA < seqB
        Collider* a = nullptr;
        Collider* b = nullptr;
        Vector3 point{0, 0, 0};
    };
    // Orders a pair so that the earlier collider comes first.
    static Contact Make(uint64_t seqA, Collider* a, uint64_t seqB, Collider* b, Vector3 point);

    // Solid contacts seen this step (any order, duplicates allowed). Appends the pairs that
    // started touching. A pair stays touching through a short gap of a few steps: a body
    // resting on another loses and regains its contact points now and then.
    void UpdateCollisions(std::vector<Contact>& seen, std::vector<Contact>& started);
    // Trigger overlaps seen this step. Appends the pairs that started and stopped.
    void UpdateTriggers(std::vector<Contact>& seen, std::vector<Contact>& entered,
                        std::vector<Contact>& exited);
    // The collider leaves the simulation: its trigger overlaps end (appended to exited) and
    // its contacts are forgotten.
    void Forget(uint64_t seq, std::vector<Contact>* exited);

    size_t collisionCount() const { return collisions_.size(); }
    size_t triggerCount() const { return triggers_.size(); }

    static constexpr int kGraceSteps = 3;

private:
    struct Kept {
        Contact contact;
        int absent = 0;
    };
    static void SortUnique(std::vector<Contact>& v);
    std::vector<Kept> collisions_;   // sorted by (seqA, seqB)
    std::vector<Kept> scratch_;      // the next step's list, built beside it
    std::vector<Contact> triggers_;  // sorted by (seqA, seqB)
};

}  // namespace vt
