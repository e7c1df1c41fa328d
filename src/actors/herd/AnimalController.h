#pragma once
// The script on every herd animal. Each frame it is in one of three roles: running free (its
// agent zig-zags across the ground ahead), carrying a rival (its agent chases another animal
// until the rival jumps over), or ridden by the player (the script drives the body straight
// ahead at a fixed speed, turned by swipes; wild after 8 s). The ride, the falls, the crash and
// the removal are the herd's common ones (HerdAnimal).
#include <memory>
#include <vector>

#include "actors/herd/HerdAnimal.h"

namespace vt {

// The spawner's list of the animals it placed ahead, shared with the rival mounts that fetched it.
using AnimalList = std::shared_ptr<std::vector<Ref<GameObject>>>;

class AnimalController : public HerdAnimal<AnimalController> {
public:
    bool RivalRide = false;  // a rival rider rides this animal
    float wildModestep = 0;  // game time of the next wild re-aim
    Vector3 delayForward{0, 0, 1};
    using HerdAnimal::isNavmeshON;
    Ref<GameObject> target;  // the animal a rival mount chases
    bool jumpFlag = false;
    bool Choosed =
        false;  // some rival mount has taken this animal as its target; (sic): kept as spelled
    float rivalJumpDelayTimer = 0;
    bool rivalJumpDelayFlag = false;
    AnimalList animalList;
    std::vector<Ref<GameObject>> animalTargetList;  // only appended to; the first entry counts

    void Start() override;

    void animalRunAI();
    void AnimalsVoiceInFallVally();  // (sic): kept as spelled
    void SetNewDistance();
    void backAnimalTag();

private:
    friend class HerdAnimal<AnimalController>;
    static constexpr HerdAnimalTuning kTuning{.destroyEvery = 1,
                                              .destroyAhead = 140,
                                              .resumeDelay = 1,
                                              .valleySpeed = 1.2f,
                                              .steersInTutorial = false};
    // Wild, the heading follows the body only every 0.25 s.
    Vector3 WildHeading(float now);
    void ValleyVoice() { AnimalsVoiceInFallVally(); }
    void ValleyLose(PlayerController& player);
};

}  // namespace vt
