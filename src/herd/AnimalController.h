#pragma once
// The script on every herd animal. Each frame it is in one of three roles: running free (its
// agent zig-zags across the ground ahead), carrying a rival (its agent chases another animal
// until the rival jumps over), or ridden by the player (the script drives the body straight
// ahead at a fixed speed, turned by swipes; wild after 8 s).
#include <memory>
#include <vector>

#include "platform/core/Component.h"
#include "platform/core/GameObject.h"
#include "platform/core/Object.h"
#include "platform/math/Math.h"
#include "platform/physics/Physics.h"

namespace vt {

class Animator;
class NavMeshAgent;
class ParticleSystem;
class Rigidbody;

// The spawner's list of the animals it placed ahead, shared with the rival mounts that fetched it.
using AnimalList = std::shared_ptr<std::vector<Ref<GameObject>>>;

class AnimalController : public Behaviour {
public:
    bool Active = false;     // the player rides this animal
    bool RivalRide = false;  // a rival rider rides this animal
    Ref<ParticleSystem> ParticleRunDust;
    Ref<ParticleSystem> ParticleCoin;  // played when the player has just jumped off
    Ref<GameObject> Alert;             // warning sign with an "alert" animator trigger
    Ref<Animator> anim;                // the model's: "run", "wild", "dead"
    RaycastHit myHit;
    float randomSpeed = 0;
    float activeSpeed = 18;  // units/s while ridden
    float wildSpeed = 22;    // units/s while ridden and wild
    bool firstTochFlag = false;
    bool wildMode = false;
    float wildModeTimer = 0;  // game time of the first frame of the current ride
    float wildModestep = 0;   // game time of the next wild re-aim
    Vector3 delayForward{0, 0, 1};
    float Swip = 0;  // steering yaw, degrees, within -45..45
    bool isNavmeshON = false;
    Ref<NavMeshAgent> agent;
    Ref<Rigidbody> rb;
    int minX = 0, maxX = 0;  // ground edges 75 units ahead
    bool fall = false;
    bool smash = false;
    float a = 0;  // smoothing velocity of Swip
    bool alertPlayed = false;
    Ref<GameObject> target;  // the animal a rival mount chases
    bool jumpFlag = false;
    bool Choosed = false;  // some rival mount has taken this animal as its target
    float rivalJumpDelayTimer = 0;
    bool rivalJumpDelayFlag = false;
    AnimalList animalList;
    std::vector<Ref<GameObject>> animalTargetList;  // only appended to; the first entry counts

    void Start() override;
    void Update() override;
    void OnCollisionEnter(const Collision& collision) override;
    void OnTriggerEnter(Collider& other) override;

    void Controls();
    void animalRide();
    void animalRunAI();
    void valleyChecker();
    void AnimalsVoiceInFallVally();
    void SetNewDistance();
    void MaxMinSet();
    void agentResume();
    void backAnimalTag();
    void DestroyOutOfScreen();
};

}  // namespace vt
