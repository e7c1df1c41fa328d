#pragma once
// The game's part of the state dump: each named sound's state, and the rider and the animal
// it rides.
#include <nlohmann/json.hpp>

namespace vt {
class World;
}

namespace vt::scene {

void AddGameState(World& world, nlohmann::json& dump);

}  // namespace vt::scene
