#pragma once
// The tutorial buffalo: a herd animal without the rival role that never speeds up when wild,
// runs straight ahead while the tutorial lasts, and ends the run through `lose` on a valley.
#include "actors/herd/HerdAnimal.h"

namespace vt {

class BuffaloController : public HerdAnimal<BuffaloController> {
public:
    BuffaloController() { wildSpeed = 18; }  // wild changes the gait, not the pace

    void Start() override;

    void animalRunAI();
    void SetNewDistance();

private:
    friend class HerdAnimal<BuffaloController>;
    static constexpr HerdAnimalTuning kTuning{.destroyEvery = 2.73f,
                                              .destroyAhead = 100,
                                              .resumeDelay = 2,
                                              .valleySpeed = 1,
                                              .steersInTutorial = true};
    // No re-aim: the heading follows the body at once.
    Vector3 WildHeading(float now);
    // "Cow" whatever the sound flag says; the manager still applies the stored setting.
    void ValleyVoice();
    void ValleyLose(PlayerController& player);
};

}  // namespace vt
