#pragma once
// The game's part of the state dump: each named sound's state, and the rider and the animal
// it rides.
#include "platform/core/DumpValue.h"

namespace vt {
class World;
}

namespace vt::scene {

void AddGameState(World& world, DumpValue& dump);

}  // namespace vt::scene
