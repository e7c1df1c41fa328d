#include "session/presentation/RetryNotes.h"

#include "kinds/StoredKeys.h"
#include "platform/core/Transform.h"
#include "platform/core/World.h"
#include "platform/device/Device.h"
#include "platform/input/Input.h"
#include "platform/render/Animator.h"
#include "session/game/GameManager.h"
#include "session/presentation/AudioManager.h"
#include "session/presentation/ControlHints.h"
#include "session/presentation/UIManager.h"

namespace vt {

void RetryNotes::Update() {
    // The best as it stood when the run began: the retry panel saves the new one first.
    if (GameManager::IsStart && !running_) {
        const Loaded<int32_t> best = Load(Device::Prefs(), StoredKeys::bestDistanse, false);
        bestBefore_ = best.ok() ? best.value : 0;
        tutorialRun_ = GameManager::GameRunCounter <= 5;
    }
    running_ = GameManager::IsStart;
    // Where the rider was in the run's last frame: the fall itself may throw it off.
    if (running_) ridingAtTheEnd_ = Player && Player->transform().parent();
    const bool shown = RetryMenu && RetryMenu->activeInHierarchy();
    if (shown && !retryShown_) OnRetryShown();
    retryShown_ = shown;
}

void RetryNotes::OnRetryShown() {
    if (UIManager::Distance > bestBefore_ && NewBest) {
        NewBest->SetActive(true);
        if (auto* animator = NewBest->GetComponent<Animator>()) animator->SetTrigger("run");
        if (GameManager::Sounds)
            if (auto* audio = FindObjectOfType<AudioManager>()) audio->Play("NewBest");
    }
    if (!RetryReason || !RetryReasonMore || !tutorialRun_) return;
    if (!ridingAtTheEnd_) {  // fell in flight: nothing was caught
        RetryReason->text = "AN ANIMAL GLOWS WHEN IN REACH";
        RetryReasonMore->text = ControlHints::CatchAdvice(Input::lastDevice());
    } else {
        RetryReason->text = "YOUR ANIMAL CRASHED OR FELL";
        RetryReasonMore->text = "STEER CLEAR, JUMP OFF IN TIME";
    }
}

}  // namespace vt
