#include "platform/app/App.h"

#include <csignal>
#include <fstream>
#include <random>

#include "platform/app/InputScript.h"
#include "platform/app/StateDump.h"
#include "platform/audio/AudioSystem.h"
#include "platform/core/Log.h"
#include "platform/core/Random.h"
#include "platform/core/Time.h"
#include "platform/core/World.h"
#include "platform/device/DataFolder.h"
#include "platform/device/Device.h"
#include "platform/device/LocalAnalytics.h"
#include "platform/device/LocalNotificationScheduler.h"
#include "platform/device/SdlVibrator.h"
#include "platform/device/SqlitePreferenceStore.h"
#include "platform/input/Input.h"
#include "platform/navigation/NavigationWorld.h"
#include "platform/physics/PhysicsWorld.h"
#include "platform/render/AnimationSystem.h"
#include "platform/ui/Ui.h"

namespace vt {
namespace {

volatile std::sig_atomic_t gStop = 0;
void OnSignal(int) { gStop = 1; }

void InstallDevice(const AppOptions& o) {
    auto folder = ResolveDataFolder(o.dataDir);
    // Falls back to memory, with one error line, when the folder cannot be written.
    Device::SetPrefs(OpenPreferenceStore(folder));
    Device::SetAnalytics(std::make_unique<LocalAnalytics>(folder));
    Device::SetNotifications(std::make_unique<LocalNotificationScheduler>(folder));
    if (o.headless)
        Device::SetVibrator(std::make_unique<RecordingVibrator>());
    else
        Device::SetVibrator(std::make_unique<SdlVibrator>());
}

void WriteDump(const std::string& path, World& world, int frame, const GameHooks& hooks,
               const FrameDriver* bot) {
    nlohmann::json d = BuildStateDump(world, frame);
    if (hooks.dumpExtras) hooks.dumpExtras(world, d);
    if (bot) bot->Report(d);
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out << d.dump(2) << "\n";
    if (!out) Log::Error("cannot write the state dump to " + path);
}

}  // namespace

int RunApp(const AppOptions& o, const GameHooks& hooks) {
    std::signal(SIGTERM, OnSignal);
    std::signal(SIGINT, OnSignal);

    std::optional<InputScript> script;
    if (!o.input.empty()) {
        std::string error;
        script = InputScript::Load(o.input, error);
        if (!script) {
            Log::Error(error);
            return 2;
        }
    }
    uint64_t seed = o.seed ? *o.seed : (script && script->seed) ? *script->seed : 1;
    Random::InitState(seed);
    Time::Reset();
    Input::Reset();
    EventSystem::Reset();
    InstallDevice(o);

    const double frameTime = script ? script->frameTime : 1.0 / 60;
    Screen::width = 1080;
    Screen::height = 1920;
    if (script && script->screen) {
        Screen::width = script->screen->first;
        Screen::height = script->screen->second;
    }

    int status = 0;
    {
        World world;
        UseStandardInput(world);
        world.AddSubsystem<PhysicsWorld>();
        world.AddSubsystem<NavigationWorld>();
        world.AddSubsystem<AnimationSystem>(world);
        world.AddSubsystem<AudioSystem>(world, AudioOutput::None);
        hooks.registerScenes(world);
        world.LoadSceneNow(0);

        std::optional<InputScriptPlayer> player;
        if (script) player.emplace(*script);
        std::unique_ptr<FrameDriver> bot;
        if (o.autoplay && hooks.makeAutopilot) bot = hooks.makeAutopilot(o);

        int maxFrames = o.frames ? *o.frames
                        : o.seconds ? int(std::llround(*o.seconds / frameTime))
                        : script    ? script->LastFrame() + 1
                        : bot       ? std::numeric_limits<int>::max()
                                    : int(std::llround(10.0 / frameTime));
        int frame = 0;
        int loads = world.sceneLoads();
        for (; frame < maxFrames && !gStop; ++frame) {
            if (player) {
                player->BeforeFrame(world, frame);
                if (player->quitReached()) break;
            }
            if (bot) {
                bot->BeforeFrame(world, frame);
                if (bot->finished()) break;
            }
            world.Step(float(frameTime));
            if (world.quitRequested()) break;
            if (world.sceneLoads() != loads) {
                loads = world.sceneLoads();
                Device::Prefs().Checkpoint();  // off the frame path: a load is a hitch anyway
            }
        }
        world.ApplicationQuit();
        Device::Analytics().Flush();
        Device::Prefs().Checkpoint();
        if (!o.dumpState.empty()) WriteDump(o.dumpState, world, frame, hooks, bot.get());
    }
    return status;
}

}  // namespace vt
