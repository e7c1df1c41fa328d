#pragma once
#include <vector>

#include "session/presentation/Sound.h"

namespace vt::scene {

// Every sound the game plays by name, in the audio manager's order.
std::vector<Sound> SoundTable();

}  // namespace vt::scene
