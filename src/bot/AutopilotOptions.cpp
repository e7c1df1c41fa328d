#include "bot/AutopilotOptions.h"

#include "platform/core/NumberText.h"

namespace vt::bot {

int AutopilotOptions::Claim(const std::vector<std::string>& args, size_t i, std::string& error) {
    const std::string& a = args[i];
    if (a == "--log-coin-writes") {
        logCoinWrites = true;
        return 1;
    }
    if (a != "--runs") return 0;
    if (i + 1 >= args.size()) {
        error = a + " needs a value";
        return -1;
    }
    int n = 0;
    // Zero runs would be read as no limit at all: a run that never ends.
    if (!ParseWhole(args[i + 1], n) || n < 1) {
        error = "--runs needs a whole number >= 1 (leave it out to play on until stopped)";
        return -1;
    }
    runs = n;
    return 2;
}

}  // namespace vt::bot
