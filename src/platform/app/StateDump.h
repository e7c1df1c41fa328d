#pragma once
// The JSON state dump written when a headless run ends (see the README for its form).
#include <nlohmann/json.hpp>

namespace vt {

class World;

// Frame, time, every registered static, the UI, analytics, notifications, vibrations and log.
nlohmann::json BuildStateDump(World& world, int frame);

}  // namespace vt
