#pragma once
// What the retry panel adds to the distances: a "new best" moment (a pop-up and a chime) when
// the run beat the stored best, and after a fall in a tutorial run a word on why it ended.
#include <cstdint>

#include "platform/core/Component.h"
#include "platform/core/GameObject.h"
#include "platform/core/Object.h"
#include "platform/ui/Ui.h"

namespace vt {

class RetryNotes : public Behaviour {
public:
    // Scene data.
    Ref<GameObject> RetryMenu;
    Ref<GameObject> Player;   // the rider: in flight it has no parent
    Ref<GameObject> NewBest;  // carries an Animator; shown when the run set a record
    Ref<Text> RetryReason;    // two lines, "" unless a tutorial run fell
    Ref<Text> RetryReasonMore;

    void Update() override;

private:
    void OnRetryShown();
    bool running_ = false, retryShown_ = false, tutorialRun_ = false, ridingAtTheEnd_ = false;
    int32_t bestBefore_ = 0;
};

}  // namespace vt
