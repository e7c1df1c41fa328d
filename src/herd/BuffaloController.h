#pragma once
// The tutorial buffalo: a herd animal without the rival role that never speeds up when wild,
// runs straight ahead while the tutorial lasts, and ends the run through `lose` on a valley.
#include "herd/HerdAnimal.h"

namespace vt {

class BuffaloController : public HerdAnimal<BuffaloController> {
public:
    BuffaloController() { wildSpeed = 18; }  // wild changes the gait, not the pace

    void Start() override;

    void animalRunAI();
    void SetNewDistance();

private:
    friend class HerdAnimal<BuffaloController>;
    static constexpr float kValleySpeed = 1;
    static constexpr float kDestroyAhead = 100;
    // No re-aim: the heading follows the body at once.
    Vector3 WildHeading(float now);
    // The buffalo steers during the tutorial too.
    bool SwipesTurn() const { return true; }
    void ValleyVoice();
    void ValleyLose(PlayerController& player);
};

}  // namespace vt
