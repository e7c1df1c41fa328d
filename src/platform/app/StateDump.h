#pragma once
// The state dump written when a headless run ends (its form is in docs/SCRIPTING.md).
#include <string>

#include "platform/core/DumpValue.h"

namespace vt {

class World;

// Frame, time, every registered static, the UI, analytics, notifications, vibrations and log.
DumpValue BuildStateDump(World& world, int frame);

// The dump as JSON text, keys sorted: indented by `indent` spaces, on one line when negative.
std::string DumpText(const DumpValue& dump, int indent = 2);

}  // namespace vt
