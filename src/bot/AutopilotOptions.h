#pragma once
// The autopilot's own command-line options, which the engine's parser hands over unread.
#include <cstddef>
#include <string>
#include <vector>

namespace vt::bot {

struct AutopilotOptions {
    int runs = 0;                // --runs N: stop after this many runs (0: never)
    bool logCoinWrites = false;  // --log-coin-writes: each write of the balance, for the kill test

    // The claim ParseAppOptions takes: how many arguments the option at args[i] used, 0 when it
    // is not one of these, -1 with a one-line `error`.
    int Claim(const std::vector<std::string>& args, size_t i, std::string& error);
};

}  // namespace vt::bot
