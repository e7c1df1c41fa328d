// libFuzzer target: the input-script parser must answer every byte string with a script or
// an error that prints as one line (the log escapes what the script's text brings in), never a
// crash.
#include <cstddef>
#include <cstdint>
#include <string>

#include "platform/app/InputScript.h"
#include "platform/core/Log.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    std::string text(reinterpret_cast<const char*>(data), size);
    std::string error;
    auto script = vt::InputScript::Parse(text, "fuzz", error);
    if (script) {
        (void)script->LastFrame();
        auto again = vt::InputScript::Parse(script->ToJson(), "round trip", error);
        if (!again || again->events.size() != script->events.size()) __builtin_trap();
    } else if (error.empty() || vt::EscapeControl(error).find('\n') != std::string::npos) {
        __builtin_trap();
    }
    return 0;
}
