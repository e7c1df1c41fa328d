#pragma once
// The tutorial buffalo: a herd animal without the rival role that never speeds up when wild,
// runs straight ahead while the tutorial lasts, and ends the run through `lose` on a valley.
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

class BuffaloController : public Behaviour {
public:
    bool Active = false;  // the player rides the buffalo
    Ref<ParticleSystem> ParticleRunDust;
    Ref<ParticleSystem> ParticleCoin;
    Ref<GameObject> Alert;
    Ref<Animator> anim;
    RaycastHit myHit;
    float randomSpeed = 0;
    float activeSpeed = 18;
    float wildSpeed = 18;  // wild changes the gait, not the pace
    bool firstTochFlag = false;
    bool wildMode = false;
    float wildModeTimer = 0;
    float Swip = 0;
    Ref<NavMeshAgent> agent;
    Ref<Rigidbody> rb;
    int minX = 0, maxX = 0;
    bool fall = false;
    bool smash = false;
    float a = 0;
    bool alertPlayed = false;

    void Start() override;
    void Update() override;
    void OnCollisionEnter(const Collision& collision) override;
    void OnTriggerEnter(Collider& other) override;

    void Controls();
    void animalRide();
    void animalRunAI();
    void valleyChecker();
    void SetNewDistance();
    void MaxMinSet();
    void agentResume();
    void DestroyOutOfScreen();

private:
    bool isNavmeshON = false;
};

}  // namespace vt
