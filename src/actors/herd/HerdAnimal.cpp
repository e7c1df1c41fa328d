/*
 * Holds the life common to both herd scripts: StartRunning sets the animal up, then Update runs
 * Controls each frame, which chooses the player's ride, the script's own animalRunAI or, after a
 * crash, nothing. The agent and the rigidbody take turns moving the body: animalRide switches the
 * agent off and sets velocities, TakeBackAgent switches it on again. What differs between the
 * scripts is reached through self() and kTuning. Once fall is set the ride stops steering, and
 * once smash is set all driving stops.
 */
#include "actors/herd/HerdAnimal.h"

#include <cmath>

#include "actors/herd/AnimalController.h"
#include "actors/herd/BuffaloController.h"
#include "actors/herd/Steering.h"
#include "actors/riders/PlayerController.h"
#include "actors/riders/RivalController.h"
#include "kinds/AnimalKind.h"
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
#include "session/game/GameManager.h"
#include "session/presentation/AudioManager.h"
#include "session/presentation/CameraFollow.h"

namespace vt {
namespace {

// Looked up at each use, and null when the scene has none, so callers test the result.
AudioManager* Audio() { return FindObjectOfType<AudioManager>(); }
PlayerController* Player() { return FindObjectOfType<PlayerController>(); }

void DisableCapsule(GameObject& animal) {
    if (auto* capsule = animal.GetComponent<CapsuleCollider>()) capsule->enabled = false;
}

}  // namespace

// Call it from the script's Start, before the first Update. The animal must carry a NavMeshAgent;
// the Animator may be missing and is tested at each use.
template <class Script>
void HerdAnimal<Script>::StartRunning(float speed) {
    GameObject& animal = gameObject();
    rb = animal.GetComponent<Rigidbody>();
    anim = animal.GetComponentInChildren<Animator>();
    Swip = 0;
    InvokeRepeating(&HerdAnimal::DestroyOutOfScreen, 0, Script::kTuning.destroyEvery);
    agent = animal.GetComponent<NavMeshAgent>();
    randomSpeed = speed;
    agent->speed = speed;
    agent->stoppingDistance = 1;
    // The gait follows the pace, with 15 units per second as normal playback: a speed of 6 plays
    // at 0.4.
    if (anim) anim->speed = speed / 15;
}

template <class Script>
void HerdAnimal<Script>::Update() {
    // Every animal resets its ride state on every release, whatever its role.
    if (Input::GetMouseButtonUp(0) && GameManager::IsStart) {
        // Done before Controls, so the role chosen in this same frame sees the reset: a ride
        // starts its count towards wild afresh, and a free animal sets up its run again.
        firstTochFlag = false;
        wildMode = false;
        isNavmeshON = false;
    }
    Controls();
}

template <class Script>
void HerdAnimal<Script>::Controls() {
    if (smash) return;  // dead: nothing drives it any more
    if (Active)
        animalRide();
    else
        self().animalRunAI();
}

template <class Script>
void HerdAnimal<Script>::animalRide() {
    if (!GameManager::IsStart) return;
    // Comes before the driving so that a fall found here returns below, and the slide velocity it
    // set is not overwritten in the same frame.
    valleyChecker();
    if (agent->enabled) {
        if (anim) anim->speed = activeSpeed / 15;
        // An enabled agent would keep moving the body against the velocity set below. Its state
        // also records who drives: TakeBackAgent acts only when it finds the agent off.
        agent->enabled = false;
    }
    float now = Time::time;
    if (!wildMode) {
        if (fall || smash) return;
        if (GameManager::IsPause) return;
        rb->SetVelocity(transform().forward() * activeSpeed);
        if (!firstTochFlag) {
            firstTochFlag = true;
            // The count starts on the first driven frame: begun at 20 s, the alert comes on the
            // first frame after 25 s and the wild state after 28 s.
            wildModeTimer = now;
        }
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
                // Wild playback divides by 20 instead of 15, so the buffalo's wildSpeed of 18
                // gives 0.9.
                anim->speed = wildSpeed / 20;
                anim->SetTrigger("wild");
            }
            wildMode = true;
            if (GameManager::Vibrate) Device::Vibrator().Vibrate(40);
        }
    } else {
        // The pause flag is not tested here: a wild animal keeps its pace.
        if (fall || smash) return;
        rb->SetVelocity(self().WildHeading(now) * wildSpeed);
    }
    Swip = SteerSwip(Swip, a, Time::deltaTime);
    // Swip is the whole yaw, not a change per frame, so the rotation is set rather than added to.
    // It goes on being updated while the tutorial withholds the turn.
    if (Script::kTuning.steersInTutorial || GameManager::TutorialPlayedAndEnd)
        transform().SetLocalRotation(math::Euler(0, Swip, 0));
}

template <class Script>
void HerdAnimal<Script>::TakeBackAgent() {
    // Both scripts call this every frame, and only the first frame after a ride gets past here.
    if (agent->enabled) return;
    agent->enabled = true;
    if (anim) anim->SetTrigger("run");
    if (Alert) Alert->SetActive(false);
    if (GameManager::Sounds)
        if (auto* audio = Audio()) audio->Stop("Alert");
    // The agent is back but held, so the animal does not run off at once; agentResume releases it
    // after 1 s, or 2 s for the buffalo.
    agent->isStopped = true;
    Invoke(&HerdAnimal::agentResume, Script::kTuning.resumeDelay);
    if (ParticleCoin) {
        ParticleCoin->Play();
        // A world rotation, so the particles do not take on the yaw the ride left.
        ParticleCoin->transform().SetRotation(math::Identity());
    }
}

template <class Script>
void HerdAnimal<Script>::valleyChecker() {
    // Only the first collider below counts, and anything but the two valley tags leaves the ride
    // as it is.
    if (!Physics::Raycast(transform().position(), -math::Up(), myHit)) return;
    float yaw;
    if (myHit.collider->gameObject().CompareTag("rightValley"))
        yaw = 50;
    else if (myHit.collider->gameObject().CompareTag("leftValley"))
        yaw = -50;
    else
        return;
    self().ValleyVoice();
    fall = true;
    CameraFollow::Following = false;
    CameraFollow::LookAt = false;
    if (auto* player = Player()) self().ValleyLose(*player);
    // With the capsule off, it cannot hold the body up as it slides into the valley.
    DisableCapsule(gameObject());
    transform().SetRotation(math::Euler(40, yaw, 0));
    // Must follow the rotation, since forward is read from the new pose; before it, the body would
    // carry straight on. An activeSpeed of 10 gives 12 for AnimalController and 10 for the
    // buffalo.
    rb->SetVelocity(transform().forward() * activeSpeed * Script::kTuning.valleySpeed);
}

template <class Script>
Vector3 HerdAnimal<Script>::EdgeAhead() {
    MaxMinSet();
    int side = Random::Range(0, 2);
    // Choosing a side at random each time is what makes the zig-zag: with minX -12, maxX 14 and z
    // 200, the point is x -12 or 14 at z 275.
    return {float(side == 1 ? maxX : minX), 0, transform().position().z + 75};
}

template <class Script>
void HerdAnimal<Script>::MaxMinSet() {
    // The outermost ray that lands on ground sets each side, so the search walks inwards
    // from the edge and stops at the first such ray: the same answer as all 60.
    Vector3 p = transform().position();
    // Rays reach 29 units to each side of the animal. A side without ground keeps its former
    // value, and unlike the spawner's scan no margin is taken off: a hit at x 14.7 gives 14.
    for (int i = 29; i >= 0; --i)
        if (Physics::Raycast({p.x + i, p.y + 10, p.z + 75}, -math::Up(), myHit) &&
            myHit.collider->gameObject().CompareTag("ground")) {
            maxX = int(std::trunc(myHit.point.x));
            break;
        }
    for (int i = -29; i <= 0; ++i)
        if (Physics::Raycast({p.x + i, p.y + 10, p.z + 75}, -math::Up(), myHit) &&
            myHit.collider->gameObject().CompareTag("ground")) {
            minX = int(std::trunc(myHit.point.x));
            break;
        }
}

template <class Script>
void HerdAnimal<Script>::OnCollisionEnter(const Collision& collision) {
    const GameObject& other = *collision.gameObject;
    bool counts = other.CompareTag("obstacle") || other.CompareTag("animal") ||
                  (other.CompareTag("wall") && Active);
    // Lighter contact is ignored: a relative z of -16 is a crash, while -15 or -4 is not.
    if (!counts || collision.relativeVelocity.z >= -15) return;
    rb->SetKinematic(true);
    DisableCapsule(gameObject());
    smash = true;
    rb->SetVelocity({0, 0, 0});
    // A dead animal stops where it crashed: its agent would glide the kinematic body on.
    if (agent) {
        agent->isStopped = true;
        agent->enabled = false;
    }
    // A rival on it is thrown off as the player would be.
    if (Transform* mount = MountPointOf(gameObject()))
        for (int i = mount->childCount() - 1; i >= 0; --i)
            if (auto* rival = mount->GetChild(i).gameObject().GetComponent<RivalController>()) {
                // The loop runs from the last child, so the indexes still to come stay valid
                // should these calls detach the rival.
                rival->DeadInRide();
                rival->lose();
            }
    Transform& root = transform().root();
    if (root.childCount() > 1) root.GetChild(1).gameObject().SetActive(false);
    if (anim) anim->SetTrigger("dead");
    // Only a crash under the player ends the run: the animal it rides or is being seated on.
    // A crash elsewhere must not throw the rider off a sound mount.
    if (auto* player = Player(); player && (Active || &player->transform().root() == &root)) {
        player->DeadInRide();
        player->lose();
    }
    if (ParticleRunDust) ParticleRunDust->Stop();
}

template <class Script>
void HerdAnimal<Script>::OnTriggerEnter(Collider& other) {
    // Active is not tested, so a free animal touching a coin box sets this off too.
    if (!other.gameObject().CompareTag("coinBox")) return;
    if (auto* player = Player())
        player->ExplosionWorkCoinBox(other.transform().position() + Vector3(0, -2, -4));
}

template <class Script>
void HerdAnimal<Script>::agentResume() {
    // By the time the delay is over the player may have mounted again, which disables the agent,
    // or the animal may have crashed; in both cases it stays held.
    if (agent->enabled && agent->isActiveAndEnabled() && !smash) agent->isStopped = false;
}

template <class Script>
void HerdAnimal<Script>::DestroyOutOfScreen() {
    auto* player = Player();
    if (!player) return;
    float pz = player->GetPlayerZPos(), z = transform().position().z;
    // With the player at z 300, an animal goes below 250, or above 440 for AnimalController and
    // 400 for the buffalo. The spawner's offsets of 120 ahead and 40 behind must stay inside the
    // AnimalController limits, or its animals would vanish soon after being placed.
    if (pz - z > 50 || z - pz > Script::kTuning.destroyAhead) Destroy(gameObject());
}

// The template's members are defined in this source file, so each script built on HerdAnimal needs
// its line here to link.
template class HerdAnimal<AnimalController>;
template class HerdAnimal<BuffaloController>;

}  // namespace vt
