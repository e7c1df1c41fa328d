#pragma once
// Animator poses for UI elements (set them as Animator::pose; the animator's trigger is "run"):
//   PopUpPose     the coin pop-up: hidden until "run", then pops, rises and fades out
//   LevelUpPose   a card's level-up flash: hidden until "run", then bursts, spins and fades
//   StampPose     a "new best" stamp: slams in at "run", then stays with a gentle throb
//   PulsePose     a gentle endless throb (hints, the start button); "run" gives it a kick
#include <functional>

#include "platform/render/Animator.h"

namespace vt::art {

std::function<void(Animator&)> PopUpPose();
std::function<void(Animator&)> LevelUpPose();
std::function<void(Animator&)> StampPose();
std::function<void(Animator&)> PulsePose();

}  // namespace vt::art
