#pragma once
// Sound clips synthesised at start (mono, 44.1 kHz), each an asset named as below:
//   "Main" music loop, "jungle" ambience loop, "Run" hoofbeat loop, "Coin", "jump", "catch",
//   "Alert", and the voices "Cow", "Zebra", "Giraffe", "Elephant".
#include <memory>
#include <string_view>
#include <vector>

#include "platform/audio/AudioClip.h"

namespace vt::art {

// The named clip (made on first use, then shared), or null after a warning line.
std::shared_ptr<const AudioClip> GetClip(std::string_view name);
const std::vector<std::string_view>& ClipNames();

}  // namespace vt::art
