#pragma once
// Side-view portraits of the twenty kinds for the shop cards, painted from each kind's look.
#include <string>

#include "platform/ui/Ui.h"
#include "scene/art/AnimalLooks.h"

namespace vt::art {

// A little over the size a card shows on a 1080 x 1920 screen.
inline constexpr int kPortraitWidth = 144, kPortraitHeight = 108;

class Painter;

Sprite PaintPortrait(const AnimalLook& look, std::string name);
// The same picture onto a painter of kPortraitWidth x kPortraitHeight (or a band of one).
void DrawPortrait(const AnimalLook& look, Painter& painter);

}  // namespace vt::art
