#pragma once
// The game's icon (window, desktop entry, home screen): a buffalo's head with a coin on a
// warm rounded square, painted at any size.
#include "platform/ui/Ui.h"

namespace vt::art {

// maskable: for home screens that cut icons to their own shape (no transparent corners, the
// picture inside the circle every shape keeps).
Sprite PaintAppIcon(int size, bool maskable = false);

}  // namespace vt::art
