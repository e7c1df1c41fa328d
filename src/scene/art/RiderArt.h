#pragma once
// Riders: the player's and the rivals', told apart by their shirts. BuildRider adds a model
// object "RiderModel" under `parent` with the Animator (triggers "fly", "catch", "dead",
// "fall1" ... "fall5"); the model's origin is the seat, so a rider whose object sits on a
// mount point rides the animal. BuildRope adds the lasso ("Rope"), reaching along +z.
#include "platform/core/GameObject.h"

namespace vt::art {

GameObject& BuildRider(GameObject& parent, Vector3 shirtColour);
GameObject& BuildRope(GameObject& parent);

// Shirt colours: the player's, and one per rival.
Vector3 PlayerShirt();
Vector3 RivalShirt(int index);

}  // namespace vt::art
