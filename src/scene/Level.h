#pragma once
// The lap's level, read from assets/level.json: four ground blocks B1..B4, each an object at
// the lap's origin whose children are the ground segments with their valley slopes and
// water, the obstacles, walls, coin-box stacks, track markers and scenery.
#include <array>
#include <string>
#include <string_view>

namespace vt {
class GameObject;
}

namespace vt::scene {

struct LevelBlocks {
    std::array<GameObject*, 4> blocks{};
};

// Builds the blocks from the level file, read once per process (a restart rebuilds the scene
// from the parsed data): $VANTOOLA_ASSETS/level.json, else share/vantoola/ beside the
// executable's folder (installed), else assets/ in its folder or at the top of the build tree
// it runs from. A file that cannot be read or parsed gives one warning and a plain straight
// track.
LevelBlocks BuildLevel();

// The same from level text given here, read afresh at each call (the tests, the fuzzer); a
// damaged one is named as `source` in its warning.
LevelBlocks BuildLevelFromText(std::string_view text, const std::string& source);

}  // namespace vt::scene
