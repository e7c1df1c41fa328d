/*
 * Carries the rider through a loop of ride, jump, flight and catch until something ends the run.
 * Letting go of the pointer leads to PlayerJump; in flight the trigger callbacks choose an animal,
 * and a press makes Update call Catch, whose coroutine slides the rider onto the mount and hands
 * the animal over by setting Active. PlayerOnAir selects the branch Update takes, and being
 * parented while in the air means a slide is under way. Falls, collisions and coming to rest end
 * in EndRun, which clears GameManager::IsStart and so stops both the input and a slide in
 * progress.
 */
#include "actors/riders/PlayerController.h"

#include <string>

#include "actors/herd/AnimalController.h"
#include "actors/herd/AnimalGenerator.h"
#include "actors/herd/BuffaloController.h"
#include "kinds/AnimalKind.h"
#include "kinds/Pace.h"
#include "kinds/StoredKeys.h"
#include "level/BaseController.h"
#include "platform/audio/AudioSource.h"
#include "platform/core/Random.h"
#include "platform/core/Time.h"
#include "platform/core/World.h"
#include "platform/device/Device.h"
#include "platform/input/Input.h"
#include "platform/math/BigInteger.h"
#include "platform/navigation/NavMeshAgent.h"
#include "platform/physics/Collider.h"
#include "platform/physics/Physics.h"
#include "platform/physics/Rigidbody.h"
#include "platform/render/Animator.h"
#include "platform/render/Camera.h"
#include "platform/render/MeshRenderer.h"
#include "platform/render/ParticleSystem.h"
#include "platform/ui/Ui.h"
#include "progression/BigIntegerFormatter.h"
#include "progression/ModelRecords.h"
#include "session/game/GameManager.h"
#include "session/presentation/AudioManager.h"
#include "session/presentation/CameraFollow.h"
#include "session/presentation/UIManager.h"

namespace vt {
namespace {

// Looked up afresh on each call and null when the scene has no AudioManager, so callers test the
// result.
AudioManager* Audio() { return FindObjectOfType<AudioManager>(); }

void Play(const char* name) {
    if (auto* audio = Audio()) audio->Play(name);
}

// The muffling filter sits on the main camera; without a camera or filter the call does nothing.
void SetLowPass(bool on) {
    if (Camera* camera = Camera::main())
        if (auto* filter = camera->gameObject().GetComponent<AudioLowPassFilter>())
            filter->enabled = on;
}

}  // namespace

UIManager* PlayerController::ui() const {
    return uIManager ? uIManager->GetComponent<UIManager>() : nullptr;
}

// ---- jumping and aiming -----------------------------------------------------------------

void PlayerController::Start() {
    rb = gameObject().GetComponent<Rigidbody>();
    Pace::Normal();
    anim = gameObject().GetComponentInChildren<Animator>();
    uIManager = GameObject::Find("UIManager");
    DelayEnd = false;
}

void PlayerController::Update() {
    // The zone shrinks from radius 4 to 3 as the run grows long and the games played add up.
    float s = AnimalGenerator::meter + AnimalGenerator::gameRunCount;
    // Marker and trigger shrink together: s = 0 gives scale 1.5 and radius 4, s = 2 gives scale 1
    // and radius 3.
    if (ImageCatchZone) ImageCatchZone->transform().SetLocalScale(Vector3(1.5f - 0.25f * s));
    if (CatchZonePos)
        if (auto* zone = CatchZonePos->GetComponent<CapsuleCollider>()) zone->radius = 4 - 0.5f * s;

    // Far below the track there is nothing left to land on.
    if (GameManager::IsStart && transform().position().y < kBelowTheWorld) lose();
    // A rider sliding onto a mount has a parent and is kinematic, so a catch never counts as
    // resting.
    const bool resting = GameManager::IsStart && PlayerOnAir && !transform().parent() && rb &&
                         !rb->isKinematic() && glm::length(rb->velocity()) < kRestingSpeed;
    // One faster frame resets the count, so the slow point at the top of a jump does not add up
    // with later ones. Ending the run clears IsStart, which brings the timer back to 0 on the next
    // frame.
    restingFor_ = resting ? restingFor_ + Time::deltaTime : 0;
    if (restingFor_ >= kRestingFor) LandedOffAnAnimal();

    UIManager* hud = ui();
    if (PlayerOnAir) {
        // With a parent the slide has already begun, and a second press must not start another
        // one.
        if (GameManager::IsPause || transform().parent()) return;
        ImageCathZoneActive();
        // A press on a button must not also count as a catch.
        if (!animalInCatchZonebool || EventSystem::IsPointerOverGameObject()) return;
        if (animalChoosed)
            if (MeshRenderer* body = BodyRenderer(*animalChoosed)) body->material = Golden;
        Pace::SlowMotion();  // while an animal can be caught
        if (hud) hud->ReleaseOff();
        if (!GameManager::TutorialPlayed && GameManager::GameRunCounter <= 5) {
            if (hud) hud->PressAndHoldOn();
            GameManager::TutorialPlayed = true;
        }
        // The hold hint returns in the zone until the fifth completed mount.
        if (GameManager::TutorialPlayedAndEnd && animalCatchCounter <= 4)
            if (hud) hud->HoldON();
        if (Input::GetMouseButtonDown(0) && !EventSystem::IsPointerOverGameObject() &&
            GameManager::IsStart && animalChoosed)
            Catch();
        return;
    }
    // The release hint is due one second after the press; PlayerJump cancels it when the rider
    // lets go sooner.
    if (GameManager::IsStart && Input::GetMouseButtonDown(0)) {
        if (hud) hud->PressAndHoldOff();
        Invoke(&PlayerController::DelayReleaseTutorial, 1);
    }
    if (Input::GetMouseButtonUp(0) && GameManager::IsStart &&
        !EventSystem::IsPointerOverGameObject()) {
        if (hud) hud->ReleaseOff();
        // Each finger is checked as well as the pointer, so lifting one while another rests on a
        // button causes no jump.
        for (const Touch& touch : Input::touches())
            if (EventSystem::IsPointerOverGameObject(touch.fingerId)) return;
        // isFirstJumped stays set until a mount completes, which allows one jump per mount.
        if (!isFirstJumped && !PlayerOnAir && !GameManager::IsPause) PlayerJump();
    }
}

void PlayerController::PlayerJump() {
    CancelInvoke(&PlayerController::DelayReleaseTutorial);
    BigInteger reward(0);
    Pace::FlightSteps();  // until the next mount completes
    if (anim) anim->SetTrigger("fly");
    // Forgets the animal of the last catch, so an exit from the zone before a new choice is made
    // does not touch its material or the pace.
    animalChoosed.reset();
    if (GameManager::Sounds) Play("Coin");
    // The opening jump of a run has no parent, so there is no animal to let go and the reward
    // stays 0.
    if (transform().parent()) {
        GameObject& root = transform().root().gameObject();
        bool tutorial = root.name == "TutorialBuffalo";
        animalInCatchZonebool = false;
        Pace::Normal();
        if (tutorial) {
            if (auto* buffalo = root.GetComponent<BuffaloController>()) buffalo->Active = false;
            // The mount took the buffalo's "animal" tag away; it returns after half a second, when
            // the rider has had time to leave the zone's reach.
            Invoke(&PlayerController::backAnimalTag, 0.5f);
        } else if (auto* animal = root.GetComponent<AnimalController>()) {
            animal->Active = false;
        }
        // The kind must be read here, while the rider is still attached; SetParent(nullptr) below
        // cuts the link to the animal.
        if (auto kind = KindOfRoot(gameObject()))
            reward = KindValue(*kind);  // the record's current value
    }
    if (UIManager* hud = ui()) hud->CatchCoinAnim(BigIntegerFormatter::FormatWithSuffix(reward));
    if (auto* game = FindObjectOfType<GameManager>()) game->Add(reward);
    transform().SetParent(nullptr);
    rb->SetKinematic(false);
    // Keeps the yaw and drops pitch and roll, so forward is level. With the 0.005 s step the push
    // below is 1500 * 0.005 = 7.5 upwards and 2.4 * 7.5 = 18 forwards.
    transform().SetRotation(math::Euler(0, math::Repeat360(transform().eulerAngles().y), 0));
    Play("jump");
    // 1500 over one 0.005 s step, given as the impulse it makes: a mount completing in this
    // frame sets the step back to 0.02 before physics runs, and must not make it four times.
    rb->AddForce((2.4f * transform().forward() + math::Up()) * (1500.0f * Pace::kFlightStep),
                 ForceMode::Impulse);
    // A jump queued by the last mount would otherwise fire a second time in mid-air.
    CancelInvoke(&PlayerController::delayPlayerJump);
    PlayerOnAir = true;
    isFirstJumped = true;
    // The box stays a trigger for another 0.1 s so that the rider clears the animal before turning
    // solid.
    Invoke(&PlayerController::boxColliderOn, 0.1f);
}

void PlayerController::ImageCathZoneActive() {
    if (!ImageCatchZone || !CatchZonePos) return;
    ImageCatchZone->gameObject().SetActive(true);
    Vector3 zone = CatchZonePos->transform().position();
    // Follows the zone in x and z but keeps a fixed height of 0.1, however high the rider flies.
    ImageCatchZone->transform().SetPosition({zone.x, 0.1f, zone.z});
}

void PlayerController::ImageCathZoneCancel() {
    if (ImageCatchZone) ImageCatchZone->gameObject().SetActive(false);
}

void PlayerController::DelayReleaseTutorial() {
    if (!GameManager::TutorialPlayed && GameManager::GameRunCounter <= 5)
        if (UIManager* hud = ui()) hud->ReleaseOn();
}

void PlayerController::DelaySwipOff() {
    if (UIManager* hud = ui()) hud->SwipOff();
}

// Runs half a second after the jump, so the buffalo is searched for by name again and may be gone
// by then.
void PlayerController::backAnimalTag() {
    if (GameObject* buffalo = GameObject::Find("TutorialBuffalo")) buffalo->tag = "animal";
}

void PlayerController::delayPlayerJump() {
    // With the finger down again the rider stays on, and the jump is left to the release seen by
    // Update.
    if (!Input::GetMouseButton(0) && GameManager::IsStart &&
        !EventSystem::IsPointerOverGameObject())
        PlayerJump();
}

float PlayerController::GetPlayerZPos() { return transform().position().z; }

// ---- catching and mounting ----------------------------------------------------------------

void PlayerController::OnTriggerEnter(Collider& other) {
    GameObject& object = other.gameObject();
    if (object.CompareTag("animal")) {
        animalNumberCatch += 1;
        // The newest animal wins. The earlier one gets its own material back before the reference
        // is overwritten, since nothing would restore it afterwards.
        if (animalChoosed) {
            matSets();
            Pace::Normal();
        }
        animalChoosed = &object;
        animalInCatchZonebool = true;
    }
    const std::string& tag = object.tag;
    // Lets through exactly "p1" to "p8"; "p9", "p0" and longer tags stop here.
    if (tag.size() != 2 || tag[0] != 'p' || tag[1] < '1' || tag[1] > '8') return;
    GameObject* baseObject = GameObject::Find("BaseController");
    BaseController* base = baseObject ? baseObject->GetComponent<BaseController>() : nullptr;
    if (!base) return;
    switch (tag[1]) {
        case '1':
            base->P1();
            // Passing p1 opens the next lap and lets p8 act once more.
            addGroundFlag = false;
            break;
        case '2':
            base->P2();
            break;
        case '3':
            base->P3();
            break;
        case '4':
            base->P4();
            break;
        case '5':
            base->P5();
            break;
        case '6':
            base->P6();
            break;
        case '7':
            base->P7();
            break;
        case '8':
            // The only step that is not idempotent: once per lap.
            if (!addGroundFlag) base->P8();
            addGroundFlag = true;
            break;
    }
}

void PlayerController::OnTriggerExit(Collider& other) {
    if (!other.gameObject().CompareTag("animal")) return;
    animalNumberCatch -= 1;
    // A chosen animal that has since been destroyed still counts as chosen here, so that an
    // empty zone always ends the slow motion; only its material is out of reach.
    bool chosen = !(animalChoosed == static_cast<GameObject*>(nullptr));
    // With two animals inside, the first exit leaves a count of 1 and the catch stays open; the
    // second brings it to 0 and ends the slow motion.
    if (chosen && animalNumberCatch == 0) {
        matSets();
        Pace::Normal();
        animalInCatchZonebool = false;
    }
}

void PlayerController::Catch() {
    // An animal without a mount point leaves the rider flying with nothing changed.
    Transform* mount = MountPointOf(*animalChoosed);
    if (!mount) return;
    // A catch right after the jump: the rider must not turn solid inside its new animal.
    CancelInvoke(&PlayerController::boxColliderOn);
    if (UIManager* hud = ui()) hud->PressAndHoldOff();
    // Kinematic, so gravity and the leftover jump speed do not pull against the slide.
    rb->SetKinematic(true);
    // The world position is kept, so the local position becomes the offset that the coroutine then
    // closes to zero.
    transform().SetParent(mount, true);
    ImageCathZoneCancel();
    if (auto* box = gameObject().GetComponent<BoxCollider>()) box->isTrigger = true;
    StartCoroutine(movePlayerToAnimal());
    if (Rope) Rope->transform().SetLocalScale({0.5f, 0.5f, 2});
    if (anim) anim->SetTrigger("catch");
    transform().SetRotation(mount->rotation());
}

Routine PlayerController::movePlayerToAnimal() {
    Play("catch");
    // distance starts at 100, so the loop is entered whatever the real offset; the first pass
    // replaces it with the measured length.
    while (distance >= 0.005f && GameManager::IsStart) {
        if (transform().root().gameObject().CompareTag("Untagged")) {
            // Someone took the animal first: drop off and fall.
            transform().SetParent(nullptr);
            rb->SetKinematic(false);
            if (auto* box = gameObject().GetComponent<BoxCollider>()) box->isTrigger = false;
            // Switches off the catch trigger, so this fall offers no further animal.
            if (CatchZonePos) CatchZonePos->SetActive(false);
            matSets();
            Pace::Normal();
            animalInCatchZonebool = false;
            // Nothing was mounted: the routine ends here rather than pull the detached rider
            // towards the world origin and complete a mount without an animal.
            co_return;
        }
        // Moves 0.5 local units per game second: an offset of 1 takes 2 s, and longer in real time
        // while the pace is slowed.
        Vector3 local =
            math::MoveTowards(transform().localPosition(), {0, 0, 0}, 0.5f * Time::deltaTime);
        transform().SetLocalPosition(local);
        distance = glm::length(local);
        co_await NextFrame{};
    }
    if (!GameManager::IsStart) {
        // The run ended under the slide (the animal crashed, say): nothing was mounted, so
        // nothing is taken over or counted, and a thrown-off rider is not pulled to the origin.
        matSets();
        Pace::Normal();
        animalInCatchZonebool = false;
        co_return;
    }

    animalCatchCounter += 1;
    matSets();
    Pace::Normal();
    UIManager* hud = ui();
    // Closes the tutorial at the first completed mount and stores the raised run counter at once,
    // so it survives a restart.
    if (!GameManager::TutorialPlayedAndEnd && GameManager::GameRunCounter <= 5) {
        if (hud) hud->SwipOn();
        if (hud) hud->ReleaseOff();
        Invoke(&PlayerController::DelaySwipOff, 1.5f);
        GameManager::TutorialPlayedAndEnd = true;
        GameManager::GameRunCounter += 1;
        Store(Device::Prefs(), StoredKeys::gameRunCounter, GameManager::GameRunCounter);
    }
    if (hud) hud->HoldOff();
    if (Rope) Rope->transform().SetLocalScale({1, 1, 1});
    PlayerOnAir = false;
    GameObject& root = transform().root().gameObject();
    if (root.name == "TutorialBuffalo") {
        if (auto* buffalo = root.GetComponent<BuffaloController>()) buffalo->Active = true;
        // Without the "animal" tag the ridden animal cannot be chosen again, and "Untagged" is
        // also what tells a slide that its animal is taken.
        root.tag = "Untagged";
    } else if (transform().parent()) {
        if (auto* animal = root.GetComponent<AnimalController>()) animal->Active = true;
        root.tag = "Untagged";
    }
    // Each family has its own clock, so a cow does not silence a zebra. A voice played at 10 s
    // stays quiet for a mount at 12 s and sounds again at 13.5 s.
    if (auto kind = KindOfRoot(gameObject()); kind && GameManager::Sounds) {
        float* last = nullptr;
        switch (InfoOf(*kind).family) {
            case AnimalFamily::Cow:
                last = &DelayAudioBuffalo;
                break;
            case AnimalFamily::Zebra:
                last = &DelayAudioZebra;
                break;
            case AnimalFamily::Giraffe:
                last = &DelayAudioGiraffe;
                break;
            case AnimalFamily::Elephant:
                last = &DelayAudioElephant;
                break;
        }
        if (Time::time > *last + 3) {
            if (auto* audio = Audio()) audio->Play(std::string(InfoOf(*kind).voice));
            *last = Time::time;
        }
    }
    Pace::RideSteps();
    ExplosionWork(transform().position());
    runParticleCatch();
    // The list holds raw pointers, so it is emptied rather than kept while those animals may be
    // destroyed.
    hitColliders.clear();
    // Removes the last offset of less than 0.005 that the loop leaves.
    transform().SetLocalPosition({0, 0, 0});
    isFirstJumped = false;
    // Readies the loop condition for the next catch; a value left below 0.005 would skip the
    // slide.
    distance = 100;
    // A rider who let go while mounting jumps on unless the finger is down again by then.
    if (!Input::GetMouseButton(0)) Invoke(&PlayerController::delayPlayerJump, 0.5f);
}

void PlayerController::matSets() {
    // The reference tests false once the animal is destroyed, and then nothing is restored.
    if (animalChoosed) RestoreBodyMaterial(*animalChoosed);
}

void PlayerController::runParticleCatch() {
    if (!ParticleCatch) return;
    Vector3 p = transform().position();
    ParticleCatch->transform().SetPosition({p.x, 0, p.z + 3});
    ParticleCatch->Play();
}

void PlayerController::boxColliderOn() {
    if (auto* box = gameObject().GetComponent<BoxCollider>()) box->isTrigger = false;
}

void PlayerController::ExplosionWork(Vector3 explosionPoint) {
    // Shifted 2 units ahead, the sphere of radius 5 reaches 7 units in front of the rider but only
    // 3 behind.
    Vector3 c = explosionPoint + Vector3(0, 0, 2);
    hitColliders = Physics::OverlapSphere(c, 5);
    for (Collider* collider : hitColliders) {
        GameObject& object = collider->gameObject();
        auto* body = object.GetComponent<Rigidbody>();
        if (!body) continue;
        // Elephants stand their ground; a body without a first child has no kind and is pushed.
        Transform& t = object.transform();
        if (t.childCount() > 0) {
            auto kind = KindFromName(t.GetChild(0).gameObject().name);
            if (kind && InfoOf(*kind).family == AnimalFamily::Elephant) continue;
        }
        body->AddExplosionForce(1000, c, 5, 0, ForceMode::Force);
    }
}

// ---- falls and the end of the run ---------------------------------------------------------

void PlayerController::OnCollisionEnter(const Collision& collision) {
    if (DelayEnd) return;
    const GameObject& other = *collision.gameObject;
    if (other.CompareTag("obstacle") || other.CompareTag("wall") ||
        other.CompareTag("rightValley") || other.CompareTag("leftValley") ||
        other.CompareTag("water")) {
        // Does nothing when the run is already over, yet the camera stop and the "dead" trigger
        // still follow.
        lose();
        CameraFollow::Following = false;
        CameraFollow::LookAt = false;
        if (anim) anim->SetTrigger("dead");
    }
    if (other.CompareTag("ground")) LandedOffAnAnimal();
    Vector3 p = transform().position();
    if (!other.CompareTag("water")) {
        if (CollisionDust) {
            CollisionDust->transform().SetPosition({p.x, p.y, p.z + 2});
            CollisionDust->Play();
        }
    } else {
        // Sinks the rider by one unit and lets it drift for half a second before freezing it; the
        // splash is placed at the water's height, not the rider's.
        transform().SetPosition(p - math::Up());
        Invoke(&PlayerController::freezPlayer, 0.5f);
        if (CollisionWater) {
            CollisionWater->transform().SetPosition({p.x, -8, p.z});
            CollisionWater->Play();
        }
        CameraFollow::Following = false;
        CameraFollow::LookAt = false;
    }
}

void PlayerController::LandedOffAnAnimal() {
    // The pose and the fall animation below apply even when the run had ended before this landing.
    lose();
    CameraFollow::LookAt = true;
    transform().SetRotation(math::Identity());
    FallAnimation();
}

void PlayerController::lose() { EndRun(true, 3); }

// After a valley fall the sound plays on until the delayed end step.
void PlayerController::VallyLose() { EndRun(false, 2.5f); }

void PlayerController::EndRun(bool muffleNow, float endDelay) {
    // IsStart is both the guard and the last thing cleared, so a second cause finds it false and
    // queues no second end step.
    if (!GameManager::IsStart) return;  // two causes in one frame end the run once
    // Makes navigating agents steer around the fallen rider.
    if (auto* obstacle = gameObject().GetComponent<NavMeshObstacle>()) obstacle->enabled = true;
    if (GameManager::Vibrate) Device::Vibrator().Vibrate(80);
    if (auto* generator = FindObjectOfType<AnimalGenerator>()) generator->PreAnimalGenerator();
    if (UIManager* hud = ui()) {
        hud->InGameMenueDeactiver();
        hud->RetryMenueActiver();
    }
    if (muffleNow) {
        SetLowPass(true);
        if (auto* audio = Audio()) audio->Pause();
    }
    PlayerOnAir = false;
    Invoke(&PlayerController::doDelayEnd, endDelay);
    if (Rope) Rope->SetActive(false);
    ImageCathZoneCancel();
    GameManager::IsStart = false;
}

void PlayerController::doDelayEnd() {
    // Set first, so contacts during the wind-down no longer trigger sounds, dust or animations.
    DelayEnd = true;
    rb->SetKinematic(true);
    if (auto* box = gameObject().GetComponent<BoxCollider>()) box->enabled = false;
    // Repeats what lose has already done, but for a valley fall this is the first muffling.
    SetLowPass(true);
    if (auto* audio = Audio()) audio->Pause();
}

void PlayerController::DeadInRide() {
    // Detached before physics takes over, so the rider falls by itself instead of moving with the
    // animal. The run is not ended here.
    transform().SetParent(nullptr);
    FallAnimation();
    rb->SetKinematic(false);
    if (auto* box = gameObject().GetComponent<BoxCollider>()) box->isTrigger = false;
}

void PlayerController::FallAnimation() {
    // The upper bound is exclusive for integers, giving "fall1" to "fall5".
    int n = Random::Range(1, 6);
    if (anim) anim->SetTrigger("fall" + std::to_string(n));
}

void PlayerController::freezPlayer() { rb->SetConstraints(kFreezeAll); }

void PlayerController::ExplosionWorkCoinBox(Vector3 explosionPoint) {
    // The search is centred 2 units ahead, while the push below starts from explosionPoint itself.
    hitColliders = Physics::OverlapSphere(explosionPoint + Vector3(0, 0, 2), 50);
    for (Collider* collider : hitColliders) {
        GameObject& object = collider->gameObject();
        auto* body = object.GetComponent<Rigidbody>();
        if (!body || !object.CompareTag("coinBox")) continue;
        // A box must leave its parent and stop being kinematic before the push, because a
        // kinematic body ignores forces.
        object.transform().SetParent(nullptr);
        body->SetKinematic(false);
        body->AddExplosionForce(2000, explosionPoint, 50, 0, ForceMode::Force);
    }
}

}  // namespace vt
