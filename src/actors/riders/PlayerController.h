#pragma once
// The player's rider: sizes the catch zone, turns a release into a jump off the ridden animal
// (paying the kind's value), highlights and catches an animal in flight, slides onto its mount
// point, and ends the run on a fall.
#include <vector>

#include "actors/riders/RiderMaterials.h"
#include "platform/core/Component.h"
#include "platform/core/GameObject.h"
#include "platform/core/Object.h"
#include "platform/core/Routine.h"
#include "platform/math/Math.h"

namespace vt {

class Animator;
class Collider;
class Image;
class ParticleSystem;
class Rigidbody;
class UIManager;
struct Material;

// The eleven body-material slots (GlobalMaterial, ZebraMaterial, …) come from RiderMaterials.
class PlayerController : public Behaviour, public RiderMaterials {
public:
    // A rider this far down has left the world (the water lies at -8): the run is over.
    static constexpr float kBelowTheWorld = -40;
    // A flying rider slower than this (units/s) for this long (game s) has come to rest off
    // any animal, on a coin-box stack say, where nothing else would end the run.
    static constexpr float kRestingSpeed = 0.5f;
    static constexpr float kRestingFor = 1.0f;

    Ref<Rigidbody> rb;
    Ref<Animator> anim;                  // "fly", "catch", "dead", "fall1".."fall5"
    bool PlayerOnAir = false;            // from a jump until a mount completes or a fall
    bool animalInCatchZonebool = false;  // (sic): kept as spelled
    bool isFirstJumped = false;          // from a jump until a mount completes
    Ref<GameObject>
        animalChoosed;     // the animal last seen entering the catch zone; (sic): kept as spelled
    float distance = 100;  // to the mount point while mounting; 100 otherwise
    Ref<Image> ImageCatchZone;     // marker drawn on the ground
    Ref<GameObject> CatchZonePos;  // carries the catch zone's capsule trigger
    Material* Golden = nullptr;    // highlight of the animal in the catch zone
    std::vector<Collider*> hitColliders;
    int animalNumberCatch = 0;  // "animal" colliders inside the catch zone
    Ref<ParticleSystem> ParticleCatch;
    Ref<GameObject> uIManager;
    Ref<GameObject> Rope;
    Ref<ParticleSystem> CollisionDust;
    Ref<ParticleSystem> CollisionWater;
    bool DelayEnd = false;  // from the delayed end step on, collisions are ignored
    int animalCatchCounter = 0;
    bool addGroundFlag = false;
    // Game time at which each voice last played on a mount.
    float DelayAudioBuffalo = 0;
    float DelayAudioZebra = 0;
    float DelayAudioGiraffe = 0;
    float DelayAudioElephant = 0;

    void Start() override;
    void Update() override;
    void OnTriggerEnter(Collider& other) override;
    void OnTriggerExit(Collider& other) override;
    void OnCollisionEnter(const Collision& collision) override;

    // Jumping and aiming.
    void PlayerJump();
    void ImageCathZoneActive();  // (sic): kept as spelled
    void ImageCathZoneCancel();  // (sic): kept as spelled
    void DelayReleaseTutorial();
    void DelaySwipOff();  // (sic): kept as spelled
    void backAnimalTag();
    void delayPlayerJump();
    float GetPlayerZPos();

    // Catching and mounting.
    Routine movePlayerToAnimal();
    void matSets();
    void runParticleCatch();
    void boxColliderOn();
    void ExplosionWork(Vector3 explosionPoint);

    // Falls and the end of the run.
    void lose();
    void VallyLose();  // (sic): kept as spelled
    void doDelayEnd();
    void DeadInRide();
    void FallAnimation();
    void freezPlayer();  // (sic): kept as spelled
    void ExplosionWorkCoinBox(Vector3 explosionPoint);

private:
    void Catch();
    // Landed on the ground, or come to rest anywhere off an animal: the run ends.
    void LandedOffAnAnimal();
    // lose and VallyLose: stop the run, show the retry menu, wind the scene down.
    void EndRun(bool muffleNow, float endDelay);
    UIManager* ui() const;

    float restingFor_ = 0;  // game seconds the flying rider has been at rest
};

}  // namespace vt
