#pragma once
// The game's screens, laid out in the 1080 x 1920 reference frame: the four panels, the shop
// with its twenty cards, the settings buttons, the hint pictures and the coin pop-up. Only
// buttons catch the pointer; everything else lets presses through to the game.
namespace vt {
class GameManager;
class UIManager;
class GameObject;
}  // namespace vt

namespace vt::scene {

// Creates the canvas and fills every UI field of `ui`; buttons call into `game` and `ui`.
GameObject& BuildUi(UIManager& ui, GameManager& game);

}  // namespace vt::scene
