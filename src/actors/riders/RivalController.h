#pragma once
// A computer-controlled rider. Its mount decides when it jumps; in flight it takes the last
// animal its triggers touched and settles onto it 0.8 s after the jump, or hits something and
// is out. No input, no coins, no sounds, no run end.
#include "actors/riders/RiderMaterials.h"
#include "platform/core/Component.h"
#include "platform/core/GameObject.h"
#include "platform/core/Object.h"
#include "platform/core/Routine.h"

namespace vt {

class Animator;
class ParticleSystem;
class Rigidbody;

// The eleven body-material slots (GlobalMaterial, ZebraMaterial, …) come from RiderMaterials.
class RivalController : public Behaviour, public RiderMaterials {
public:
    Ref<Rigidbody> rb;
    Ref<Animator> anim;  // "fly", "catch", "dead"
    Ref<GameObject>
        animalChoosed;  // the last animal that entered since the last jump; (sic): kept as spelled
    float distance = 100;
    Ref<GameObject> CatchZonePos;
    Ref<ParticleSystem> ParticleCatch;
    Ref<ParticleSystem> CollisionDust;
    Ref<ParticleSystem> CollisionWater;

    void Start() override;
    void OnTriggerEnter(Collider& other) override;
    void OnCollisionEnter(const Collision& collision) override;

    void RivalJump();
    void Catch();
    void delayCatch();
    Routine movePlayerToAnimal();
    void matSets();
    void runParticleCatch();
    void boxColliderOn();
    void freezPlayer();  // (sic): kept as spelled
    void lose();
    void DeadInRide();
};

}  // namespace vt
