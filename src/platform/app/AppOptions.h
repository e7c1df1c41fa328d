#pragma once
// The game's command line (see the README): play in a window, or run headless for tests,
// replays, bots and benchmarks.
#include <cstddef>
#include <cstdint>
#include <functional>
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
    // Diagnostics on standard error: --verbose (1) times scene loads and traces each autoplay
    // run, --verbose=2 also each jump, catch and fall, --verbose=3 each frame in the air.
    int verbose = 0;
    std::string cameraTrace;  // --camera-trace FILE: drawn and simulated camera each frame
    std::string frameTimes;   // --frame-times FILE: each drawn frame's step-to-present ms
};

// Takes an option the engine does not know (the autopilot's own) at args[i]: how many
// arguments it used, 0 when the option is not its, or -1 with a one-line `error`.
using OptionClaim =
    std::function<int(const std::vector<std::string>& args, size_t i, std::string& error)>;

// nullopt with a one-line `error` on bad usage.
std::optional<AppOptions> ParseAppOptions(const std::vector<std::string>& args, std::string& error,
                                          const OptionClaim& claim = {});

}  // namespace vt
