/*
 * Drives one herd animal, which is either ridden by the player, wandering, or carrying a rival
 * after a target. Update picks the role each frame: animalRide moves the rigidbody directly with
 * the NavMeshAgent off, while animalRunAI leaves the moving to the agent. The agent's enabled flag
 * doubles as the sign of a change between the two. Falling into a valley and crashing set fall and
 * smash, which stop the ride code from setting speeds. Start has to run first, since it fetches
 * the body and the agent that the rest uses.
 */
#include "herd/AnimalController.h"

#include <cmath>

#include "game/GameManager.h"
#include "herd/AnimalGenerator.h"
#include "herd/AnimalKind.h"
#include "herd/Steering.h"
#include "platform/core/Random.h"
#include "platform/core/Time.h"
#include "platform/core/World.h"
#include "platform/device/Device.h"
#include "platform/input/Input.h"
#include "platform/navigation/NavMeshAgent.h"
#include "platform/physics/Collider.h"
#include "platform/physics/Rigidbody.h"
#include "platform/render/Animator.h"
#include "platform/render/ParticleSystem.h"
#include "presentation/AudioManager.h"
#include "presentation/CameraFollow.h"
#include "riders/PlayerController.h"
#include "riders/RivalController.h"

namespace vt {
namespace {

// Both helpers search the scene at each call, and the callers test the result for null.
AudioManager* Audio() { return FindObjectOfType<AudioManager>(); }
PlayerController* Player() { return FindObjectOfType<PlayerController>(); }

}  // namespace

void AnimalController::Start() {
    rb = gameObject().GetComponent<Rigidbody>();
    anim = gameObject().GetComponentInChildren<Animator>();
    Swip = 0;
    InvokeRepeating(&AnimalController::DestroyOutOfScreen, 0, 1);
    delayForward = transform().forward();
    agent = gameObject().GetComponent<NavMeshAgent>();
    randomSpeed = Random::Range(4.0f, 13.0f);
    agent->speed = randomSpeed;
    agent->stoppingDistance = 1;
    // The clip plays at its normal rate at speed 15, so an animal running at 7.5 moves its legs at
    // half rate.
    if (anim) anim->speed = agent->speed / 15;
    animalList = std::make_shared<std::vector<Ref<GameObject>>>();
    animalTargetList.clear();
}

void AnimalController::Update() {
    // Every animal resets its ride state on every release, whatever its role.
    if (Input::GetMouseButtonUp(0) && GameManager::IsStart) {
        // Cleared before Controls runs, so the same frame already acts on it: a ridden animal
        // starts its clock towards wildness again, and a wandering one picks a new speed and
        // destination.
        firstTochFlag = false;
        wildMode = false;
        isNavmeshON = false;
    }
    Controls();
}

void AnimalController::Controls() {
    if (Active)
        animalRide();
    else
        animalRunAI();
}

void AnimalController::animalRide() {
    if (!GameManager::IsStart) return;
    // Comes before the fall test below, so a fall found in this frame keeps the velocity
    // valleyChecker gave it.
    valleyChecker();
    // An agent still enabled marks the first ridden frame. It is switched off so that it does not
    // steer against the velocity set on the body, and animalRunAI later takes the disabled agent
    // as the sign of a dismount.
    if (agent->enabled) {
        if (anim) anim->speed = activeSpeed / 15;
        agent->enabled = false;
    }
    float now = Time::time;
    if (!wildMode) {
        if (fall || smash) return;
        if (GameManager::IsPause) return;
        rb->SetVelocity(transform().forward() * activeSpeed);
        // The clock starts on the first ridden frame that is not paused. Started at 20, it gives
        // the alert after 25 and wildness after 28.
        if (!firstTochFlag) {
            firstTochFlag = true;
            wildModeTimer = now;
        }
        // The time test stays true from here on; alertPlayed keeps the alert from sounding in each
        // later frame.
        if (now > wildModeTimer + 5 && !alertPlayed) {
            if (Alert) {
                Alert->SetActive(true);
                if (auto* alertAnim = Alert->GetComponentInChildren<Animator>())
                    alertAnim->SetTrigger("alert");
            }
            if (auto* audio = Audio()) audio->Play("Alert");
            alertPlayed = true;
        }
        if (now > wildModeTimer + 8) {
            if (anim) {
                anim->speed = wildSpeed / 20;
                anim->SetTrigger("wild");
            }
            wildMode = true;
            if (GameManager::Vibrate) Device::Vibrator().Vibrate(40);
        }
    } else {
        // The pause flag is not tested here: a wild animal keeps its pace.
        if (fall || smash) return;
        // A wild animal takes up its heading only every quarter second and runs along the held one
        // in between, so steering reaches its path in steps. Before that, its velocity follows the
        // heading every frame.
        if (now > wildModestep) {
            delayForward = transform().forward();
            wildModestep = now + 0.25f;
            rb->SetVelocity(transform().forward() * wildSpeed);
        } else {
            rb->SetVelocity(delayForward * wildSpeed);
        }
    }
    // The angle is kept up to date even while the tutorial holds the rotation back. Paused,
    // falling and crashed frames of a tame ride have returned before this point.
    Swip = SteerSwip(Swip, a, Time::deltaTime);
    if (GameManager::TutorialPlayedAndEnd) transform().SetLocalRotation(math::Euler(0, Swip, 0));
}

void AnimalController::animalRunAI() {
    if (anim) anim->speed = agent->speed / 15;
    // A rival mount wanders with the herd until the run starts; only then does it go on to the
    // chase below.
    if (!RivalRide || !GameManager::IsStart) {
        if (!agent->enabled) {
            // The player has just jumped off.
            agent->enabled = true;
            if (anim) anim->SetTrigger("run");
            if (Alert) Alert->SetActive(false);
            if (GameManager::Sounds)
                if (auto* audio = Audio()) audio->Stop("Alert");
            // The animal stands for a second after the dismount, until agentResume lets it go.
            agent->isStopped = true;
            Invoke(&AnimalController::agentResume, 1);
            if (ParticleCoin) {
                ParticleCoin->Play();
                ParticleCoin->transform().SetRotation(math::Identity());
            }
        }
        if (!isNavmeshON) {
            // Earlier repeating schedules are kept: each release adds one more.
            agent->speed = Random::Range(4.0f, 13.0f);
            Invoke(&AnimalController::SetNewDistance, 0);
            InvokeRepeating(&AnimalController::SetNewDistance, 0, 5);
            isNavmeshON = true;
        }
        return;
    }

    float now = Time::time;
    float z = transform().position().z;
    // The wait before a jump is counted from the first frame of the chase.
    if (!rivalJumpDelayFlag) {
        rivalJumpDelayTimer = now;
        rivalJumpDelayFlag = true;
    }
    // In the chase this flag means that the herd list has been fetched, whereas in the wandering
    // branch it means that a destination schedule has been set. Clearing it makes either branch
    // begin again.
    if (!isNavmeshON) {
        if (auto* generator = FindObjectOfType<AnimalGenerator>()) animalList = generator->GetAnimalList();
        isNavmeshON = true;
    }
    if (animalList) {
        for (const Ref<GameObject>& entry : *animalList) {
            if (!entry) continue;
            auto* other = entry->GetComponent<AnimalController>();
            // With this animal at z = 100, only those beyond 130 that no rival has claimed are
            // taken as targets.
            if (entry->transform().position().z - z > 30 && other && !other->Choosed)
                animalTargetList.push_back(entry);
        }
    }
    if (!animalTargetList.empty() && animalTargetList.front()) {
        // Marks the target as claimed, so that the scan above passes over it from now on, for
        // other rivals too.
        if (auto* first = animalTargetList.front()->GetComponent<AnimalController>()) first->Choosed = true;
        target = animalTargetList.front();
    }
    if (!target) {
        // With no target yet, the list is fetched again in the next frame.
        isNavmeshON = false;
        return;
    }
    if (target->CompareTag("Untagged")) isNavmeshON = false;  // someone rides it: fetch again
    Vector3 targetPosition = target->transform().position();
    agent->SetDestination(targetPosition);
    agent->speed = 16;
    // Jumps when the target is less than 7 ahead, which also holds once it has been passed, and
    // more than 2 seconds into the chase. jumpFlag bars a second jump.
    if (targetPosition.z - z < 7 && !jumpFlag && now > rivalJumpDelayTimer + 2) {
        Transform* mount = MountPointOf(gameObject());
        if (mount && mount->childCount() > 0) {
            if (auto* rival = mount->GetChild(0).gameObject().GetComponent<RivalController>())
                rival->RivalJump();
            rivalJumpDelayFlag = false;
            jumpFlag = true;
            // From the next frame this animal takes the wandering branch, and the flag cleared
            // below gives it a new speed and destination there.
            RivalRide = false;
        }
        isNavmeshON = false;
        Invoke(&AnimalController::backAnimalTag, 0.5f);
    }
}

void AnimalController::valleyChecker() {
    if (!Physics::Raycast(transform().position(), -math::Up(), myHit)) return;
    float yaw;
    if (myHit.collider->gameObject().CompareTag("rightValley"))
        yaw = 50;
    else if (myHit.collider->gameObject().CompareTag("leftValley"))
        yaw = -50;
    else
        return;
    AnimalsVoiceInFallVally();
    fall = true;
    CameraFollow::Following = false;
    CameraFollow::LookAt = false;
    if (auto* player = Player()) player->VallyLose();
    // With the capsule off, it no longer holds the body up over the valley.
    if (auto* capsule = gameObject().GetComponent<CapsuleCollider>()) capsule->enabled = false;
    // The turn has to come before the velocity, which is taken from the new forward direction.
    transform().SetRotation(math::Euler(40, yaw, 0));
    rb->SetVelocity(transform().forward() * activeSpeed * 1.2f);
}

void AnimalController::AnimalsVoiceInFallVally() {
    auto kind = KindOfRoot(gameObject());
    if (!kind || !GameManager::Sounds) return;
    if (auto* audio = Audio()) audio->Play(std::string(InfoOf(*kind).voice));
}

void AnimalController::SetNewDistance() {
    if (!agent) return;
    MaxMinSet();
    int side = Random::Range(0, 2);
    // The repeating schedule goes on while the animal is ridden, when the agent is off and must
    // not be given a destination.
    if (agent->enabled)
        agent->SetDestination({float(side == 1 ? maxX : minX), 0, transform().position().z + 75});
}

void AnimalController::MaxMinSet() {
    Vector3 p = transform().position();
    // Probes the ground 75 ahead in steps of one unit, and the last hit wins, which gives the
    // outermost one. From x = 2.5 with the ground ending at 10, the last hit is at 9.5 and maxX
    // becomes 9. If no ray meets ground, the old value stays.
    for (int i = 0; i < 30; ++i)
        if (Physics::Raycast({p.x + i, p.y + 10, p.z + 75}, -math::Up(), myHit) &&
            myHit.collider->gameObject().CompareTag("ground"))
            maxX = int(std::trunc(myHit.point.x));
    for (int i = 0; i > -30; --i)
        if (Physics::Raycast({p.x + i, p.y + 10, p.z + 75}, -math::Up(), myHit) &&
            myHit.collider->gameObject().CompareTag("ground"))
            minX = int(std::trunc(myHit.point.x));
}

void AnimalController::OnCollisionEnter(const Collision& collision) {
    const GameObject& other = *collision.gameObject;
    bool counts = other.CompareTag("obstacle") || other.CompareTag("animal") ||
                  (other.CompareTag("wall") && Active);
    // Only a hit with a relative z velocity below -15 is a crash; -15 itself is not. Walls count
    // for the ridden animal alone.
    if (!counts || collision.relativeVelocity.z >= -15) return;
    rb->SetKinematic(true);
    if (auto* capsule = gameObject().GetComponent<CapsuleCollider>()) capsule->enabled = false;
    smash = true;
    rb->SetVelocity({0, 0, 0});
    Transform& root = transform().root();
    // The part to hide is found by its place as the root's second child, so the order of the
    // children matters.
    if (root.childCount() > 1) root.GetChild(1).gameObject().SetActive(false);
    if (anim) anim->SetTrigger("dead");
    if (auto* player = Player()) {
        player->DeadInRide();
        player->lose();
    }
    if (ParticleRunDust) ParticleRunDust->Stop();
}

void AnimalController::OnTriggerEnter(Collider& other) {
    if (!other.gameObject().CompareTag("coinBox")) return;
    if (auto* player = Player())
        player->ExplosionWorkCoinBox(other.transform().position() + Vector3(0, -2, -4));
}

void AnimalController::agentResume() {
    // A second has passed since the call was scheduled: the animal may have been mounted again,
    // switched off or crashed, and then it must stay as it is.
    if (agent->enabled && agent->isActiveAndEnabled() && !smash) agent->isStopped = false;
}

void AnimalController::backAnimalTag() { gameObject().tag = "animal"; }

void AnimalController::DestroyOutOfScreen() {
    auto* player = Player();
    if (!player) return;
    float pz = player->GetPlayerZPos(), z = transform().position().z;
    // Checked once a second. With the player at z = 200, animals below 150 or above 340 are
    // removed.
    if (pz - z > 50 || z - pz > 140) Destroy(gameObject());
}

}  // namespace vt
