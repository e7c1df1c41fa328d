#pragma once
// What every animal running with the herd does, written once for the herd script and the
// tutorial buffalo: the release reset, the ride (alert at 5 s, wild at 8 s, swipe steering), the
// valley fall, the crash, the coin box, the ground edges ahead, the agent taking over after a
// ride, and the removal far from the player.
//
// `Script` supplies what tells the two apart: its Start, animalRunAI and SetNewDistance, its
// numbers in `kTuning`, and three hooks:
//   Vector3 WildHeading(float now);      // where a wild ridden animal is driven this frame
//   void ValleyVoice();                  // the sound of the valley fall
//   void ValleyLose(PlayerController&);  // how the valley fall ends the run
#include "platform/core/Component.h"
#include "platform/core/GameObject.h"
#include "platform/core/Object.h"
#include "platform/math/Math.h"
#include "platform/physics/Physics.h"

namespace vt {

class Animator;
class NavMeshAgent;
class ParticleSystem;
class PlayerController;
class Rigidbody;

// The numbers that tell the herd script and the tutorial buffalo apart.
struct HerdAnimalTuning {
    float destroyEvery;     // s between checks for removal
    float destroyAhead;     // removed when more than this many units ahead of the player
    float resumeDelay;      // s the agent waits after the player has jumped off
    float valleySpeed;      // factor on activeSpeed over a valley edge
    bool steersInTutorial;  // swipes turn it before the tutorial is over
};

template <class Script>
class HerdAnimal : public Behaviour {
public:
    bool Active = false;  // the player rides this animal
    Ref<ParticleSystem> ParticleRunDust;
    Ref<ParticleSystem> ParticleCoin;  // played when the player has just jumped off
    Ref<GameObject> Alert;             // warning sign with an "alert" animator trigger
    Ref<Animator> anim;                // the model's: "run", "wild", "dead"
    RaycastHit myHit;
    float randomSpeed = 0;
    float activeSpeed = 18;      // units/s while ridden
    float wildSpeed = 22;        // units/s while ridden and wild
    bool firstTochFlag = false;  // (sic): kept as spelled
    bool wildMode = false;
    float wildModeTimer = 0;  // game time of the first frame of the current ride
    float Swip = 0;           // steering yaw, degrees, within -45..45; (sic): kept as spelled
    Ref<NavMeshAgent> agent;
    Ref<Rigidbody> rb;
    int minX = 0, maxX = 0;  // ground edges 75 units ahead
    bool fall = false;
    bool smash = false;
    float a = 0;  // smoothing velocity of Swip
    bool alertPlayed = false;

    void Update() override;
    void OnCollisionEnter(const Collision& collision) override;
    void OnTriggerEnter(Collider& other) override;

    void Controls();
    void animalRide();
    void valleyChecker();
    void MaxMinSet();
    void agentResume();
    void DestroyOutOfScreen();

protected:
    bool isNavmeshON = false;  // the set-up of the current free-running or rival role is done

    // The start step both share: the parts, the repeating removal check, and the agent at
    // `speed` (the animator's pace follows it).
    void StartRunning(float speed);
    // When the agent is still off, the player has just jumped off: the agent takes over again
    // after a short hold.
    void TakeBackAgent();
    // One of the ground's two edges 75 units ahead, picked at random.
    Vector3 EdgeAhead();

private:
    Script& self() { return static_cast<Script&>(*this); }
};

}  // namespace vt
