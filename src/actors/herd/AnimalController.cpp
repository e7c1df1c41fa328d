/*
 * Gives a herd animal its two AI roles, which HerdAnimal::Controls runs each frame while the
 * player is not on it and it has not crashed. A free animal gets a new point ahead every 5 s. One
 * with RivalRide set picks a target from the spawner's list during a run, chases it and lets its
 * rival jump once close. isNavmeshON serves both roles, as "run set up" for the first and "list
 * fetched" for the second.
 */
#include "actors/herd/AnimalController.h"

#include <string>

#include "actors/herd/AnimalGenerator.h"
#include "actors/riders/PlayerController.h"
#include "actors/riders/RivalController.h"
#include "kinds/AnimalKind.h"
#include "platform/core/Random.h"
#include "platform/core/Time.h"
#include "platform/core/World.h"
#include "platform/navigation/NavMeshAgent.h"
#include "platform/render/Animator.h"
#include "session/game/GameManager.h"
#include "session/presentation/AudioManager.h"

namespace vt {

void AnimalController::Start() {
    delayForward = transform().forward();
    StartRunning(Random::Range(4.0f, 13.0f));
    animalList = std::make_shared<std::vector<Ref<GameObject>>>();
    animalTargetList.clear();
}

Vector3 AnimalController::WildHeading(float now) {
    if (now > wildModestep) {
        // Swipes turn the body at once but the velocity only at the next sample, so a wild animal
        // drifts: sampled at 10.00 s, the old direction holds until the first frame after 10.25 s.
        delayForward = transform().forward();
        wildModestep = now + 0.25f;
    }
    return delayForward;
}

void AnimalController::animalRunAI() {
    if (anim) anim->speed = agent->speed / 15;
    if (!RivalRide || !GameManager::IsStart) {
        TakeBackAgent();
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
    if (!rivalJumpDelayFlag) {
        rivalJumpDelayTimer = now;
        rivalJumpDelayFlag = true;
    }
    if (!isNavmeshON) {
        if (auto* generator = FindObjectOfType<AnimalGenerator>())
            animalList = generator->GetAnimalList();
        isNavmeshON = true;
    }
    if (animalList) {
        for (const Ref<GameObject>& entry : *animalList) {
            if (!entry) continue;
            auto* other = entry->GetComponent<AnimalController>();
            // With the mount at z 100, an animal at 131 qualifies and one at 130 does not. The
            // first entry is marked Choosed in the same call that appends it, so a mount searching
            // later skips it.
            if (entry->transform().position().z - z > 30 && other && !other->Choosed)
                animalTargetList.push_back(entry);
        }
    }
    if (!animalTargetList.empty() && animalTargetList.front()) {
        if (auto* first = animalTargetList.front()->GetComponent<AnimalController>())
            first->Choosed = true;
        target = animalTargetList.front();
    }
    if (!target) {
        isNavmeshON = false;
        return;
    }
    if (target->CompareTag("Untagged")) isNavmeshON = false;  // someone rides it: fetch again
    Vector3 targetPosition = target->transform().position();
    agent->SetDestination(targetPosition);
    agent->speed = 16;
    // A target already passed also counts as near, since the difference is then negative. The 2 s
    // run from the first frame spent in the rival role.
    if (targetPosition.z - z < 7 && !jumpFlag && now > rivalJumpDelayTimer + 2) {
        Transform* mount = MountPointOf(gameObject());
        if (mount && mount->childCount() > 0) {
            if (auto* rival = mount->GetChild(0).gameObject().GetComponent<RivalController>())
                rival->RivalJump();
            rivalJumpDelayFlag = false;
            jumpFlag = true;
            // From the next frame this is a free animal again; with isNavmeshON cleared below,
            // that branch draws a new speed and schedules its own points.
            RivalRide = false;
        }
        isNavmeshON = false;
        Invoke(&AnimalController::backAnimalTag, 0.5f);
    }
}

void AnimalController::AnimalsVoiceInFallVally() {
    auto kind = KindOfRoot(gameObject());
    if (!kind || !GameManager::Sounds) return;
    if (auto* audio = FindObjectOfType<AudioManager>())
        audio->Play(std::string(InfoOf(*kind).voice));
}

void AnimalController::ValleyLose(PlayerController& player) { player.VallyLose(); }

void AnimalController::SetNewDistance() {
    if (!agent) return;
    Vector3 edge = EdgeAhead();
    // The repeating call goes on while the player rides, when animalRide has switched the agent
    // off, hence the test.
    if (agent->enabled) agent->SetDestination(edge);
}

// HerdAnimal::OnCollisionEnter recognises a herd mate by this tag.
void AnimalController::backAnimalTag() { gameObject().tag = "animal"; }

}  // namespace vt
