#pragma once
// The game's command line (see the README): play in a window, or run headless for tests,
// replays, bots and benchmarks.
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace vt {

struct AppOptions {
    bool headless = false;
    bool fullscreen = false;
    bool autoplay = false;
    std::optional<int> frames;
    std::optional<double> seconds;
    std::optional<std::string> dataDir;
    std::optional<uint64_t> seed;
    std::string input, dumpState, screenshot, record;
    int width = 540, height = 960;  // window size; headless screen defaults to 1080 x 1920
    bool sizeGiven = false;  // --size: else the window fits the display, or is as it was left
    int autoplayRuns = 0;    // with --autoplay: stop after this many runs (0, no --runs: never)
    // Diagnostics on standard error: --verbose (1) times scene loads and traces each autoplay
    // run, --verbose=2 also each jump, catch and fall, --verbose=3 each frame in the air.
    int verbose = 0;
    bool logCoinWrites = false;  // --log-coin-writes: each write of the balance, for the kill test
    std::string cameraTrace;     // --camera-trace FILE: drawn and simulated camera each frame
};

// nullopt with a one-line `error` on bad usage.
std::optional<AppOptions> ParseAppOptions(const std::vector<std::string>& args, std::string& error);

}  // namespace vt
