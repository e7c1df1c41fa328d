#pragma once
// UI pictures painted at start. Names:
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

// The named picture (a process-lifetime asset), or null after a warning line.
Sprite* GetSprite(std::string_view name);
const std::vector<std::string_view>& SpriteNames();

}  // namespace vt::art
