#pragma once
// The screens over the menus: settings, help, credits and the quit question. Each covers the
// whole screen, is hidden until a menu opens it, and closes with its BACK button (or Escape
// and the pad's B, through DesktopControls).
namespace vt {
class ControlHints;
class GameObject;
class MenuActions;
class UIManager;
}  // namespace vt

namespace vt::scene {

// Builds the four screens under `canvas` (after everything else, so they are drawn on top)
// and fills the fields of `actions` and the help line of `hints`.
void BuildMenuScreens(GameObject& canvas, MenuActions& actions, UIManager& ui, ControlHints& hints);

}  // namespace vt::scene
