#pragma once
// The player's rider and the rival riders, with their colliders, catch zones, particles and
// the eleven body materials plus the highlight.
#include "platform/core/GameObject.h"
#include "platform/math/Math.h"

namespace vt {
class PlayerController;
class RivalController;
}  // namespace vt

namespace vt::scene {

// The player's rider, seated on `mountPoint` (riding at scene start).
PlayerController& BuildPlayerRider(Transform& mountPoint);
RivalController& BuildRivalRider(Transform& mountPoint, Vector3 shirt);

}  // namespace vt::scene
