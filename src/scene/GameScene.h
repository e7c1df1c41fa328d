#pragma once
// Scene 0, the whole game: managers, the level, the rider on its first animal, the tutorial
// buffalo, the spawner with its templates, the camera and the UI.
namespace vt {
class World;
}

namespace vt::scene {

void RegisterGameScene(World& world);
void BuildGameScene(World& world);

}  // namespace vt::scene
