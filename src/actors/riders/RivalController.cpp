/*
 * Carries a rider through jump, flight, mounting and falling. RivalJump throws the body clear and
 * sets two timers; trigger entries overwrite animalChoosed, and delayCatch parents the rider to
 * the last of them and lets movePlayerToAnimal close the gap. A mounted rider is parented and
 * kinematic with its box a trigger; a jump reverses all three, the box 0.1 s late. The
 * NavMeshObstacle that lose enables doubles as the mark of being out, which delayCatch checks
 * before mounting.
 */
#include "actors/riders/RivalController.h"

#include "actors/herd/AnimalController.h"
#include "kinds/AnimalKind.h"
#include "kinds/Pace.h"
#include "platform/core/Time.h"
#include "platform/navigation/NavMeshAgent.h"
#include "platform/physics/Collider.h"
#include "platform/physics/Physics.h"
#include "platform/physics/Rigidbody.h"
#include "platform/render/Animator.h"
#include "platform/render/ParticleSystem.h"
#include "session/game/GameManager.h"

namespace vt {
namespace {

void SetBoxTrigger(GameObject& rider, bool trigger) {
    if (auto* box = rider.GetComponent<BoxCollider>()) box->isTrigger = trigger;
}

}  // namespace

void RivalController::Start() {
    rb = gameObject().GetComponent<Rigidbody>();
    anim = gameObject().GetComponentInChildren<Animator>();
}

// Catch only sets a timer, so clearing the choice after it is fine: when delayCatch runs,
// animalChoosed holds just what entered since the jump. The body must stop being kinematic before
// AddForce, as forces do not move a kinematic body.
void RivalController::RivalJump() {
    Catch();
    Pace::FlightSteps();
    if (anim) anim->SetTrigger("fly");
    animalChoosed.reset();
    transform().SetParent(nullptr);
    rb->SetKinematic(false);
    transform().SetRotation(math::Euler(0, transform().eulerAngles().y, 0));
    // 3120 along the heading and 1300 up over one 0.005 s step, as the impulse it makes, so that
    // a mount completing in the same frame cannot scale it.
    rb->AddForce((transform().forward() * 2.4f + math::Up()) * (1300.0f * Pace::kFlightStep),
                 ForceMode::Impulse);
    // A box that mounting made a trigger stays one for 0.1 s, so the rider leaves its old mount
    // without a solid contact.
    Invoke(&RivalController::boxColliderOn, 0.1f);
}

void RivalController::Catch() { Invoke(&RivalController::delayCatch, 0.8f); }

// Leaving the zone clears nothing: an animal that passed through stays chosen until another enters
// or the next jump.
void RivalController::OnTriggerEnter(Collider& other) {
    if (other.gameObject().CompareTag("animal")) animalChoosed = &other.gameObject();
}

void RivalController::delayCatch() {
    auto* obstacle = gameObject().GetComponent<NavMeshObstacle>();
    bool out = obstacle && obstacle->enabled;
    if (!GameManager::IsStart || !animalChoosed || out) return;
    Transform* mount = MountPointOf(*animalChoosed);
    if (!mount) return;
    rb->SetKinematic(true);
    transform().SetParent(mount, true);
    SetBoxTrigger(gameObject(), true);
    StartCoroutine(movePlayerToAnimal());
    if (anim) anim->SetTrigger("catch");
    transform().SetRotation(mount->rotation());
}

Routine RivalController::movePlayerToAnimal() {
    while (distance >= 0.005f) {
        if (transform().root().gameObject().CompareTag("Untagged")) {
            // Someone else mounted the animal: drop off. Nothing is mounted, so the routine
            // ends rather than keep testing the detached rider's own tag.
            rb->SetKinematic(false);
            SetBoxTrigger(gameObject(), false);
            if (CatchZonePos) CatchZonePos->SetActive(false);
            if (animalChoosed) matSets();
            transform().SetParent(nullptr);
            co_return;
        }
        // Each pass covers deltaTime units: at 0.02 s a gap of 2 closes in about 100 passes, all
        // in one frame. A zero step would loop for ever, hence the wait below.
        float step = Time::deltaTime;
        if (step <= 0) {
            // No game time passes (paused): approaching would make no progress this frame.
            co_await NextFrame{};
            continue;
        }
        // The approach repeats within the frame: the rival lands in the frame it starts.
        Vector3 local = math::MoveTowards(transform().localPosition(), {0, 0, 0}, step);
        transform().SetLocalPosition(local);
        distance = glm::length(local);
    }
    GameObject& mount = transform().root().gameObject();
    // The tag marks the animal as taken: another rider parented to it drops off at the test above,
    // and OnTriggerEnter no longer picks it.
    mount.tag = "Untagged";
    // The tutorial buffalo has no rival role: the rival simply stays on it.
    if (auto* animal = mount.GetComponent<AnimalController>()) animal->RivalRide = true;
    Pace::RideSteps();
    runParticleCatch();
    transform().SetLocalPosition({0, 0, 0});
    // Without this reset the next mounting would find a value under 0.005 and skip the loop.
    distance = 100;
}

void RivalController::matSets() {
    if (animalChoosed) RestoreBodyMaterial(*animalChoosed);
}

// Water matches the first test too, so the rider is already out when it sinks. Contact with an
// unlisted tag only raises dust.
void RivalController::OnCollisionEnter(const Collision& collision) {
    const GameObject& other = *collision.gameObject;
    if (other.CompareTag("obstacle") || other.CompareTag("wall") ||
        other.CompareTag("rightValley") || other.CompareTag("leftValley") ||
        other.CompareTag("water")) {
        lose();
        if (anim) anim->SetTrigger("dead");
    }
    if (other.CompareTag("ground")) {
        lose();
        transform().SetRotation(math::Identity());
        if (anim) anim->SetTrigger("dead");
    }
    Vector3 p = transform().position();
    if (other.CompareTag("water")) {
        transform().SetPosition(p - math::Up());
        Invoke(&RivalController::freezPlayer, 0.5f);
        if (CollisionWater) {
            CollisionWater->transform().SetPosition({p.x, -8, p.z});
            CollisionWater->Play();
        }
        return;
    }
    if (CollisionDust) {
        CollisionDust->transform().SetPosition({p.x, p.y, p.z + 2});
        CollisionDust->Play();
    }
}

void RivalController::lose() {
    if (!GameManager::IsStart) return;
    if (auto* obstacle = gameObject().GetComponent<NavMeshObstacle>()) obstacle->enabled = true;
}

// Undoes the parent, kinematic and trigger changes that delayCatch made.
void RivalController::DeadInRide() {
    transform().SetParent(nullptr);
    if (anim) anim->SetTrigger("dead");
    rb->SetKinematic(false);
    SetBoxTrigger(gameObject(), false);
}

void RivalController::freezPlayer() { rb->SetConstraints(kFreezeAll); }

void RivalController::runParticleCatch() {
    if (!ParticleCatch) return;
    Vector3 p = transform().position();
    ParticleCatch->transform().SetPosition({p.x, 0, p.z + 3});
    ParticleCatch->Play();
}

void RivalController::boxColliderOn() { SetBoxTrigger(gameObject(), false); }

}  // namespace vt
