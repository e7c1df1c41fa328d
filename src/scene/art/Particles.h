#pragma once
// Looks of the game's particle effects:
//   "RunDust"        dust kicked up behind a running animal (looping stream)
//   "CoinBurst"      gold sparks when the player jumps off and is paid
//   "CatchBurst"     a bright ring of sparks where a mount completes
//   "CollisionDust"  a puff of dirt where a rider crashes
//   "Splash"         water thrown up when a rider falls in
#include <string_view>

#include "platform/render/ParticleSystem.h"

namespace vt::art {

// The named settings; plain defaults (after a warning line) for any other name.
ParticleSettings ParticlePreset(std::string_view name);

}  // namespace vt::art
