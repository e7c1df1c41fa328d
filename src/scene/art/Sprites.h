#pragma once
// UI pictures, painted when first shown or, before that, in the background (worker threads,
// or a slice of time between frames where there are none). Names:
//   buttons      "ButtonGreen" "ButtonBlue" "ButtonRed" "ButtonYellow" "ButtonGrey" (pills),
//                "RoundGreen" "RoundBlue" "RoundOrange" (round)
//   price tags   "BuyActive" "BuyDeactive" "UpgradeActive" "UpgradeDeactive"
//   settings     "SoundOn" "SoundOff" "VibrationOn" "VibrationOff"
//   hints        "HintPressAndHold" "HintRelease" "HintSwipe" "HintHold"
//   icons        "Coin" "Play" "Pause" "Retry" "Home" "Star" "Lock"
//   backgrounds  "Panel" "PanelWide" "Card" "CardHeader" "Mask" "Overlay" "White"
//   effects      "LevelUp" (a burst), "CatchZone" (a ring)
//   portraits    "Portrait" + kind name ("PortraitBuffalo" ...), one per kind
#include <string_view>
#include <vector>

#include "platform/ui/Ui.h"

namespace vt::art {

// The named picture (a process-lifetime asset), or null after a warning line. Its size is
// set; its pixels come when asked for (Sprite::Pixels, on one thread at a time).
Sprite* GetSprite(std::string_view name);
// Where no worker threads paint the pictures ahead of their use, paints some of those not yet
// painted for about `milliseconds` (a frame's spare time); at once does nothing otherwise.
void PaintBetweenFrames(double milliseconds);
const std::vector<std::string_view>& SpriteNames();

}  // namespace vt::art
