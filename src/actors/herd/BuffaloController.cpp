/*
 * Supplies the buffalo's side of HerdAnimal: a fixed starting pace, a free run with a new point
 * every 5 s, and its own answers when wild or over a valley. The shared ride calls these hooks.
 * GameRunCounter decides whether the points zig-zag between the ground's edges or lie straight
 * ahead.
 */
#include "actors/herd/BuffaloController.h"

#include "actors/riders/PlayerController.h"
#include "platform/core/World.h"
#include "platform/navigation/NavMeshAgent.h"
#include "session/game/GameManager.h"
#include "session/presentation/AudioManager.h"

namespace vt {

void BuffaloController::Start() { StartRunning(14); }

Vector3 BuffaloController::WildHeading(float) { return transform().forward(); }

void BuffaloController::animalRunAI() {
    // The animator keeps the pace the ride left it.
    TakeBackAgent();
    if (!isNavmeshON) {
        InvokeRepeating(&BuffaloController::SetNewDistance, 0, 5);
        isNavmeshON = true;
    }
}

void BuffaloController::ValleyVoice() {
    if (auto* audio = FindObjectOfType<AudioManager>()) audio->Play("Cow");
}

void BuffaloController::ValleyLose(PlayerController& player) { player.lose(); }

void BuffaloController::SetNewDistance() {
    if (GameManager::GameRunCounter > 5) {
        Vector3 edge = EdgeAhead();
        if (agent->isActiveAndEnabled()) agent->SetDestination(edge);
    } else if (agent->isActiveAndEnabled()) {
        Vector3 p = transform().position();
        // Up to a count of 5, x is kept: from x 3, z 40 the point is x 3, z 140.
        agent->SetDestination({p.x, 0, p.z + 100});  // the tutorial runs straight ahead
    }
}

}  // namespace vt
