// vantoola: the game, its headless runner and the commands beside play.
#include <iostream>
#include <string>
#include <vector>

#include "bot/AutoPlayer.h"
#include "platform/app/App.h"
#include "platform/app/Commands.h"
#include "platform/core/Log.h"
#include "platform/device/DataFolder.h"
#include "platform/input/ControlList.h"
#include "scene/GameScene.h"
#include "scene/GameStateDump.h"
#include "scene/art/AppIcon.h"
#include "scene/art/AssetJobs.h"
#include "scene/art/Sprites.h"

namespace {

const char* kUsage =
    "usage: vantoola [--data-dir DIR] [--seed N] [--fullscreen] [--size WxH] [--record FILE]\n"
    "                [--frame-times FILE]\n"
    "       vantoola --headless [--frames N | --seconds S] [--input FILE] [--dump-state OUT]\n"
    "                [--screenshot PNG] [--autoplay [--runs N]] [--data-dir DIR] [--seed N]\n"
    "                [--verbose[=N]] [--log-coin-writes] [--camera-trace FILE]\n"
    "       vantoola prefs [set KEY (--int N | --string TEXT)] [--data-dir DIR]\n"
    "       vantoola analytics [--data-dir DIR]\n"
    "       vantoola notifications [deliver] [--data-dir DIR]\n"
    "       vantoola --version | --help\n"
    "\n"
    "controls (keyboard; gamepad. The mouse or a touch screen plays as a finger):\n";

std::string Usage() { return kUsage + vt::ControlsAsHelp(); }

int RunCommand(const std::string& name, std::vector<std::string> args) {
    auto dataDir = vt::TakeDataDirOption(args);
    for (const auto& a : args)
        if (a == "--data-dir") {
            std::cerr << "vantoola: --data-dir needs a folder\n";
            return 2;
        }
    std::string error;
    const auto folder = vt::ResolveDataFolder(dataDir, &error);
    if (!folder) {
        std::cerr << "vantoola: " << vt::EscapeControl(error) << "\n";
        return dataDir ? 2 : 1;  // a bad option is a usage error; a bad HOME is not
    }
    if (name == "prefs") return vt::RunPrefsCommand(args, *folder, std::cout, std::cerr);
    if (name == "analytics") return vt::RunAnalyticsCommand(args, *folder, std::cout, std::cerr);
    return vt::RunNotificationsCommand(args, *folder, std::cout, std::cerr);
}

}  // namespace

int main(int argc, char** argv) {
    std::vector<std::string> args(argv + 1, argv + argc);
    if (!args.empty() && (args[0] == "--help" || args[0] == "-h")) {
        std::cout << Usage();
        return 0;
    }
    if (!args.empty() && args[0] == "--version") {
        std::cout << "vantoola " VANTOOLA_VERSION "\n";
        return 0;
    }
    if (!args.empty() &&
        (args[0] == "prefs" || args[0] == "analytics" || args[0] == "notifications"))
        return RunCommand(args[0], {args.begin() + 1, args.end()});

    std::string error;
    // The autopilot's own options; kept for the whole run (the page's loop outlives main).
    static vt::bot::AutopilotOptions pilot;
    auto options = vt::ParseAppOptions(
        args, error, [](const auto& a, size_t i, std::string& e) { return pilot.Claim(a, i, e); });
    if (!options) {
        std::cerr << "vantoola: " << vt::EscapeControl(error) << "\n" << Usage();
        return 2;
    }
    // The generated pictures and sounds are made on worker threads while the store and the
    // window open.
    vt::art::StartAssets();
    vt::GameHooks hooks;
    hooks.registerScenes = [](vt::World& world) { vt::scene::RegisterGameScene(world); };
    hooks.dumpExtras = [](vt::World& world, vt::DumpValue& dump) {
        vt::scene::AddGameState(world, dump);
    };
    hooks.makeAutopilot = [](const vt::AppOptions& o) {
        return vt::bot::AutoPlayer::Make(o, pilot);
    };
    // Where no worker threads paint the pictures the first screens do not show, a few
    // milliseconds a frame do (a frame at 60 Hz has 16.7).
    hooks.afterDrawnFrame = [] { vt::art::PaintBetweenFrames(3.0); };
    hooks.windowIcon = [](int size) {
        vt::Sprite icon = vt::art::PaintAppIcon(size);
        return icon.Pixels();
    };
    return vt::RunApp(*options, hooks);
}
