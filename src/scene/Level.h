#pragma once
// The lap's level, read from assets/level.json: four ground blocks B1..B4, each an object at
// the lap's origin whose children are the ground segments with their valley slopes and
// water, the obstacles, walls, coin-box stacks, track markers and scenery.
#include <array>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <utility>

namespace vt {
class GameObject;
}

namespace vt::scene {

struct LevelBlocks {
    std::array<GameObject*, 4> blocks{};
};

// The parsed level file; only BuildLevel reads what it holds.
class LevelFile {
public:
    struct Data;
    explicit LevelFile(std::shared_ptr<const Data> data) : data_(std::move(data)) {}
    const Data& data() const { return *data_; }

private:
    std::shared_ptr<const Data> data_;
};
// Reads $VANTOOLA_ASSETS/level.json, else share/vantoola/ beside the executable's folder
// (installed), else assets/ in its folder or at the top of the build tree it runs from.
// Empty after one warning when it cannot be read or parsed.
std::optional<LevelFile> LoadLevelFile();
// Builds the blocks from level data; a damaged file gives a plain straight track.
LevelBlocks BuildLevel(const LevelFile* level);
// The same from the level file, read once per process (a restart rebuilds the scene from the
// parsed data).
LevelBlocks BuildLevel();

// The same from level text given here, read afresh at each call (the tests, the fuzzer); a
// damaged one is named as `source` in its warning.
LevelBlocks BuildLevelFromText(std::string_view text, const std::string& source);

}  // namespace vt::scene
