#pragma once
// The game's icon (window, desktop entry, home screen): a buffalo's head with a coin on a
// warm rounded square, painted at any size.
#include "platform/ui/Ui.h"

namespace vt::art {

Sprite PaintAppIcon(int size);

}  // namespace vt::art
