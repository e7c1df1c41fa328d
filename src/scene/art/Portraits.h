#pragma once
// Side-view portraits of the twenty kinds for the shop cards, painted from each kind's look.
#include <string>

#include "platform/ui/Ui.h"
#include "scene/art/AnimalLooks.h"

namespace vt::art {

inline constexpr int kPortraitWidth = 192, kPortraitHeight = 144;

Sprite PaintPortrait(const AnimalLook& look, std::string name);

}  // namespace vt::art
