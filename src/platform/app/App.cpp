#include "platform/app/App.h"

#include <malloc.h>

#include <chrono>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <limits>
#include <cmath>
#include <random>

#include "platform/app/InputScript.h"
#include "platform/app/StateDump.h"
#include "platform/audio/AudioSystem.h"
#include "platform/core/FileWrite.h"
#include "platform/core/Log.h"
#include "platform/core/Random.h"
#include "platform/core/Time.h"
#include "platform/core/World.h"
#include "platform/device/DataFolder.h"
#include "platform/device/Device.h"
#include "platform/device/InstanceLock.h"
#include "platform/device/LocalAnalytics.h"
#include "platform/device/LocalNotificationScheduler.h"
#include "platform/device/SdlVibrator.h"
#include "platform/device/SqlitePreferenceStore.h"
#include "platform/input/Input.h"
#include "platform/navigation/NavigationWorld.h"
#include "platform/physics/PhysicsWorld.h"
#include "platform/render/AnimationSystem.h"
#include "platform/render/Window.h"
#include "platform/ui/Ui.h"

namespace vt {
namespace {

constexpr int kTrimFrames = 300;

// Freed heap pages go back to the system (the browser's heap only grows).
void TrimHeap() {
#ifndef __EMSCRIPTEN__
    malloc_trim(0);
#endif
}

volatile std::sig_atomic_t gStop = 0;
void OnSignal(int) { gStop = 1; }

// Every so many frames, between two of them, the stores try again what a lock or a full disk
// kept from them (never waiting).
constexpr int kSavePendingFrames = 60;

// False, with one error line, when another game holds the data folder.
bool InstallDevice(const AppOptions& o, std::unique_ptr<InstanceLock>* lock) {
    auto folder = ResolveDataFolder(o.dataDir);
    std::string error;
    if (PrepareDataFolder(folder, &error) &&
        InstanceLock::Take(folder, lock, &error) == InstanceLock::Outcome::HeldElsewhere) {
        Log::Error(error);
        return false;
    }
    // Falls back to memory, with one error line, when the folder cannot be written.
    Device::SetPrefs(OpenPreferenceStore(folder));
    Device::SetAnalytics(std::make_unique<LocalAnalytics>(folder));
    Device::SetNotifications(std::make_unique<LocalNotificationScheduler>(folder));
    if (o.headless)
        Device::SetVibrator(std::make_unique<RecordingVibrator>());
    else
        Device::SetVibrator(std::make_unique<SdlVibrator>());
    return true;
}

bool WriteDump(const std::string& path, World& world, int frame, const GameHooks& hooks,
               const FrameDriver* bot) {
    nlohmann::json d = BuildStateDump(world, frame);
    if (hooks.dumpExtras) hooks.dumpExtras(world, d);
    if (bot) bot->Report(d);
    std::string error;
    if (!WriteFileAtomically(path, d.dump(2) + "\n", &error)) {
        Log::Error("the state dump: " + error);
        return false;
    }
    return true;
}

// The loop counts frames in an int; a run it cannot count is refused before it starts.
bool FitsTheLoop(double seconds, double frameTime, std::string* error) {
    const double frames = std::round(seconds / frameTime);
    if (frames < double(std::numeric_limits<int>::max())) return true;
    char buf[160];
    std::snprintf(buf, sizeof buf,
                  "--seconds %g is more than the loop can count at a frame time of %g s "
                  "(at most %.0f s)",
                  seconds, frameTime, std::floor((std::numeric_limits<int>::max() - 1) * frameTime));
    *error = buf;
    return false;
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
    // Headless runs and recordings step a fixed frame time, so that a replay plays the same.
    const double frameTime = script ? script->frameTime : 1.0 / 60;
    if (std::string error; o.seconds && !FitsTheLoop(*o.seconds, frameTime, &error)) {
        Log::Error(error);
        return 2;
    }
    // A window run picks a fresh herd each time, unless it is recorded or given a seed.
    uint64_t seed = o.seed                ? *o.seed
                    : (script && script->seed) ? *script->seed
                    : o.headless              ? 1
                                              : std::random_device{}();
    Random::InitState(seed);
    Time::Reset();
    Input::Reset();
    EventSystem::Reset();
    std::unique_ptr<InstanceLock> instanceLock;
    if (!InstallDevice(o, &instanceLock)) return 1;

    const bool windowed = !o.headless;
    Screen::width = 1080;
    Screen::height = 1920;
    if (script && script->screen) {
        Screen::width = script->screen->first;
        Screen::height = script->screen->second;
    }

    std::unique_ptr<Window> window;
    if (windowed || !o.screenshot.empty()) {
        WindowOptions wo;
        wo.width = windowed ? o.width : Screen::width;
        wo.height = windowed ? o.height : Screen::height;
        wo.fullscreen = o.fullscreen;
        wo.offscreen = !windowed;
        window = Window::Open(wo);
        if (!window) {
            Log::Error(windowed ? "no window could be opened (try --headless)"
                                : "no offscreen surface for --screenshot");
            Device::Shutdown();
            return 1;
        }
    }

    // Every ending, a failed output included, goes through the quit step below.
    int exitCode = 0;
    auto screenshot = [&] {
        std::string error;
        if (window->Screenshot(o.screenshot, &error)) return;
        Log::Error(error);
        exitCode = 1;
    };
    std::optional<InputRecorder> recorder;
    int frame = 0;
    if (!o.record.empty()) {
        recorder.emplace(frameTime);
        recorder->script().seed = seed;
        recorder->script().screen = std::make_pair(Screen::width, Screen::height);
        Input::SetTap([&](int kind, Vector2 at, float dx) {
            InputEvent e{};
            e.t = frame * frameTime;
            if (kind == 2) {
                if (dx == 0) return;
                e.type = InputEvent::Type::Move;
                e.dx = dx;
            } else {
                e.type = kind == 0 ? InputEvent::Type::Press : InputEvent::Type::Release;
                e.at = at;
            }
            recorder->Add(e);
        });
    }

    {
        World world;
        UseStandardInput(world);
        world.AddSubsystem<PhysicsWorld>();
        world.AddSubsystem<NavigationWorld>();
        world.AddSubsystem<AnimationSystem>(world);
        world.AddSubsystem<AudioSystem>(world, windowed ? AudioOutput::Device : AudioOutput::None);
        hooks.registerScenes(world);
        world.LoadSceneNow(0);

        std::optional<InputScriptPlayer> player;
        if (script) player.emplace(*script);
        std::unique_ptr<FrameDriver> bot;
        if (o.autoplay && hooks.makeAutopilot) bot = hooks.makeAutopilot(o);

        int maxFrames = o.frames    ? *o.frames
                        : o.seconds ? int(std::llround(*o.seconds / frameTime))
                        : windowed  ? std::numeric_limits<int>::max()
                        : script    ? script->LastFrame() + 1
                        : bot       ? std::numeric_limits<int>::max()
                                    : int(std::llround(10.0 / frameTime));
        // Restart timing for the benchmark scripts; off by default so dumps stay reproducible.
        const bool timeLoads = std::getenv("VANTOOLA_TIME_LOADS") != nullptr;
        int screenshotFrame = o.screenshot.empty() ? -1 : std::max(0, maxFrames - 1);
        int loads = world.sceneLoads();
        auto last = std::chrono::steady_clock::now();
        for (; frame < maxFrames && !gStop && exitCode == 0; ++frame) {
            if (window && windowed && !window->PumpEvents(world)) break;
            if (player) {
                player->BeforeFrame(world, frame);
                if (player->quitReached()) break;
            }
            if (bot) {
                bot->BeforeFrame(world, frame);
                if (bot->finished()) break;
            }
            auto now = std::chrono::steady_clock::now();
            double real = std::chrono::duration<double>(now - last).count();
            last = now;
            auto stepStart = std::chrono::steady_clock::now();
            world.Step(float(windowed && !recorder && !player ? real : frameTime));
            if (world.quitRequested()) break;
            if (world.sceneLoads() != loads) {
                loads = world.sceneLoads();
                if (timeLoads)
                    std::fprintf(stderr, "vantoola: frame with a scene load: %.2f ms\n",
                                 std::chrono::duration<double, std::milli>(
                                     std::chrono::steady_clock::now() - stepStart).count());
                Device::Prefs().Checkpoint();  // off the frame path: a load is a hitch anyway
                TrimHeap();
            }
            if (window && (windowed || frame == screenshotFrame)) {
                window->Draw(world);
                if (frame == screenshotFrame) screenshot();
                window->Present();
            }
            // The art's scratch pages go back after the first frame, and every few seconds the
            // pages a long session frees in the middle of the heap (well under a millisecond).
            if (frame == 1 || frame % kTrimFrames == 0) TrimHeap();
            if (frame % kSavePendingFrames == 0) {
                Device::Prefs().SavePending();
                Device::Notifications().SavePending();
            }
        }
        if (window && screenshotFrame >= 0 && frame <= screenshotFrame) {
            // The run ended early (a quit in the script): take the picture of the last frame.
            window->Draw(world);
            screenshot();
        }
        world.ApplicationQuit();
        Device::Analytics().Flush();
        Device::Prefs().Checkpoint();
        // Nothing the player did goes without a word: what could not be saved is named.
        for (const std::string& unsaved :
             {Device::Prefs().UnsavedReport(), Device::Notifications().UnsavedReport()})
            if (!unsaved.empty()) Log::Error(unsaved);
        if (!o.dumpState.empty() && !WriteDump(o.dumpState, world, frame, hooks, bot.get()))
            exitCode = 1;
    }
    Input::SetTap(nullptr);
    if (recorder) {
        InputEvent quit{};
        quit.type = InputEvent::Type::Quit;
        quit.t = frame * frameTime;
        recorder->Add(quit);
        std::string error;
        if (!recorder->Save(o.record, error)) {
            Log::Error(error);
            exitCode = 1;
        }
    }
    Device::Shutdown();
    return exitCode;
}

}  // namespace vt
