#include "platform/app/App.h"

#include <malloc.h>
#ifdef __EMSCRIPTEN__
#include <emscripten.h>
#endif

#include <cerrno>
#include <chrono>
#include <cmath>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <limits>
#include <random>
#include <thread>

#include "platform/app/FramePacing.h"
#include "platform/app/InputScript.h"
#include "platform/app/StateDump.h"
#include "platform/app/WindowPlacement.h"
#include "platform/audio/AudioSystem.h"
#include "platform/core/Application.h"
#include "platform/core/FileWrite.h"
#include "platform/core/Log.h"
#include "platform/core/ProcessState.h"
#include "platform/core/Random.h"
#include "platform/core/Time.h"
#include "platform/core/World.h"
#include "platform/device/DataFolder.h"
#include "platform/device/Device.h"
#include "platform/device/InstanceLock.h"
#include "platform/device/LocalAnalytics.h"
#include "platform/device/LocalNotificationScheduler.h"
#include "platform/device/PlayerSettings.h"
#include "platform/device/SdlVibrator.h"
#include "platform/device/SqlitePreferenceStore.h"
#include "platform/input/Input.h"
#include "platform/input/SdlInput.h"
#include "platform/navigation/NavigationWorld.h"
#include "platform/physics/PhysicsWorld.h"
#include "platform/render/AnimationSystem.h"
#include "platform/render/Camera.h"
#include "platform/render/Window.h"
#include "platform/ui/Ui.h"

namespace vt {
namespace {

constexpr int kTrimFrames = 300;

#ifdef __GLIBC__
// Every thread allocates from the one arena. The art workers and the drivers' threads would
// otherwise each get an arena whose freed top pages stay resident (trim leaves them alone),
// about 8 MiB of a drawn session's peak. Set while the program loads, before main starts a
// thread; none of those threads allocates on a hot path.
[[maybe_unused]] const bool kOneArena = mallopt(M_ARENA_MAX, 1) == 1;
#endif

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
constexpr int kCheckpointDelayFrames = 3;

// The page hides its loading screen once the first frame is on the canvas.
// The wall clock, so that a script that timed the launch can tell when the menu was shown.
void ShowFirstFrame(bool report) {
#ifdef __EMSCRIPTEN__
    (void)report;
    EM_ASM({
        if (Module.vantoolaFirstFrame) Module.vantoolaFirstFrame();
    });
#else
    if (!report) return;
    timespec now{};
    clock_gettime(CLOCK_REALTIME, &now);
    std::fprintf(stderr, "vantoola: first frame shown at %lld.%09ld s\n",
                 static_cast<long long>(now.tv_sec), now.tv_nsec);
#endif
}

// False, with one error line, when the data folder can be written but not locked: another
// game holds it, or something at the lock file's name keeps the lock from being taken.
bool InstallDevice(const std::filesystem::path& folder, const AppOptions& o,
                   std::unique_ptr<InstanceLock>* lock) {
    std::string error;
    if (PrepareDataFolder(folder, &error)) {
        const InstanceLock::Outcome taken = InstanceLock::Take(folder, lock, &error);
        if (taken == InstanceLock::Outcome::Unavailable)
            error +=
                "; the game does not start without it, since two games on one data folder "
                "would overwrite each other's saves";
        if (taken != InstanceLock::Outcome::Held) {
            Log::Error(error);
            return false;
        }
    }
    // Falls back to memory, with one error line, when the folder cannot be written.
    Device::SetPrefs(OpenPreferenceStore(folder));
    PlayerSettings::UseFolder(folder);
    Device::SetAnalytics(std::make_unique<LocalAnalytics>(folder));
    Device::SetNotifications(std::make_unique<LocalNotificationScheduler>(folder));
    if (o.headless)
        Device::SetVibrator(std::make_unique<RecordingVibrator>());
    else
        Device::SetVibrator(std::make_unique<SdlVibrator>(&SdlInput::padInUse));
    return true;
}

bool WriteDump(const std::string& path, World& world, int frame, const GameHooks& hooks,
               const FrameDriver* bot) {
    DumpValue d = BuildStateDump(world, frame);
    if (hooks.dumpExtras) hooks.dumpExtras(world, d);
    if (bot) bot->Report(d);
    std::string error;
    if (!WriteFileAtomically(path, DumpText(d) + "\n", &error)) {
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
                  seconds, frameTime,
                  std::floor((std::numeric_limits<int>::max() - 1) * frameTime));
    *error = buf;
    return false;
}

// One run of the game, from its options to its exit code. The loop lives outside so that a
// browser can call Frame() once per animation frame instead of looping.
class Session {
public:
    Session(const AppOptions& o, const GameHooks& hooks) : o_(o), hooks_(hooks) {}

    // An exit code when the run cannot start, else -1.
    int Start();
    // One frame; false once the run is over (the quit step has not run yet).
    bool Frame();
    // The quit step, the store's checkpoint, the dump and the recording; the exit code.
    int Finish();

    bool running() const { return world_ != nullptr; }
    World& world() { return *world_; }
    int frame() const { return frame_; }
    const FrameDriver* bot() const { return bot_.get(); }

private:
    void Screenshot();
    bool PlaceWindow(WindowOptions& wo, std::string* noDisplay) const;
    void CameraTraceFailed(int err);
    void CloseCameraTrace();

    std::filesystem::path folder_;
    const AppOptions& o_;
    const GameHooks& hooks_;
    std::optional<InputScript> script_;
    std::unique_ptr<InstanceLock> instanceLock_;
    bool windowed_ = false;
    double frameTime_ = 1.0 / 60;
    std::unique_ptr<Window> window_;
    std::optional<InputRecorder> recorder_;
    FrameClock::time_point paced_{};  // when the next frame may start (long past: at once)
    std::unique_ptr<World> world_;
    std::optional<InputScriptPlayer> player_;
    std::unique_ptr<FrameDriver> bot_;
    int frame_ = 0;
    int maxFrames_ = 0;
    int screenshotFrame_ = -1;
    int loads_ = 0;
    int checkpointFrame_ = -1;  // the store's checkpoint after a scene load starts then
    bool timeLoads_ = false;
    // Per frame, where the camera is drawn and where it is simulated, and the step and the
    // time scale (scripts/judder).
    std::unique_ptr<std::FILE, int (*)(std::FILE*)> cameraTrace_{nullptr, std::fclose};
    std::unique_ptr<std::FILE, int (*)(std::FILE*)> frameTimes_{nullptr, std::fclose};
    // Every ending, a failed output included, goes through the quit step of Finish.
    int exitCode_ = 0;
    std::chrono::steady_clock::time_point last_;
};

int Session::Start() {
    Log::SetDebugEcho(o_.verbose >= 1);
    std::signal(SIGTERM, OnSignal);
    std::signal(SIGINT, OnSignal);

    if (!o_.input.empty()) {
        std::string error;
        script_ = InputScript::Load(o_.input, error);
        if (!script_) {
            Log::Error(error);
            return 2;
        }
    }
    // Headless runs and recordings step a fixed frame time, so that a replay plays the same.
    frameTime_ = script_ ? script_->frameTime : 1.0 / 60;
    if (std::string error; o_.seconds && !FitsTheLoop(*o_.seconds, frameTime_, &error)) {
        Log::Error(error);
        return 2;
    }
    // A window run picks a fresh herd each time, unless it is recorded or given a seed.
    uint64_t seed = o_.seed                      ? *o_.seed
                    : (script_ && script_->seed) ? *script_->seed
                    : o_.headless                ? 1
                                                 : std::random_device{}();
    ResetProcessState();
    Random::InitState(seed);
    if (std::string error; auto folder = ResolveDataFolder(o_.dataDir, &error)) {
        folder_ = *folder;
    } else {
        Log::Error(error);
        return o_.dataDir ? 2 : 1;
    }
    windowed_ = !o_.headless;
    Screen::width = 1080;
    Screen::height = 1920;
    if (script_ && script_->screen) {
        Screen::width = script_->screen->first;
        Screen::height = script_->screen->second;
    }
    WindowOptions wo;
    wo.width = windowed_ ? o_.width : Screen::width;
    wo.height = windowed_ ? o_.height : Screen::height;
    wo.fullscreen = o_.fullscreen;
    wo.offscreen = !windowed_;
#ifndef __EMSCRIPTEN__
    // A page's canvas has the size the page gives it. Before the data folder is taken: a game
    // nobody can see would hold it from the next launch.
    if (std::string noDisplay; windowed_ && !PlaceWindow(wo, &noDisplay)) {
        Log::Error(noDisplay);
        return 1;
    }
#endif
    if (!InstallDevice(folder_, o_, &instanceLock_)) return 1;

    if (windowed_ || !o_.screenshot.empty()) {
        window_ = Window::Open(wo);
        if (!window_) {
            Log::Error(windowed_ ? "no window could be opened (try --headless)"
                                 : "no offscreen surface for --screenshot");
            Device::Shutdown();
            return 1;
        }
#ifndef __EMSCRIPTEN__
        // (A page's frames come when the browser asks for them.)
        if (windowed_) {
            const auto period = FramePeriod(false, 0, true, false, window_->refreshRate());
            char line[64];
            std::snprintf(line, sizeof line, "no vsync: frames kept to %.0f Hz",
                          1 / std::chrono::duration<double>(period).count());
            Log::Debug(window_->vsync() ? "frames wait for the display's vsync" : line);
        }
#endif
    }
#ifdef __EMSCRIPTEN__
    Application::canQuit = false;
#else
    if (window_ && windowed_) {
        Application::toggleFullscreen = [w = window_.get()] { w->ToggleFullscreen(); };
        Application::fullscreen = [w = window_.get()] { return w->fullscreen(); };
    }
#endif

    if (!o_.record.empty()) {
        recorder_.emplace(frameTime_);
        recorder_->script().seed = seed;
        recorder_->script().screen = std::make_pair(Screen::width, Screen::height);
        Input::SetRecorder([this](const InputEvent& e) {
            if (e.type == InputEvent::Type::Move && e.dx == 0) return;
            InputEvent timed = e;
            timed.t = frame_ * frameTime_;
            recorder_->Add(std::move(timed));
        });
    }

    world_ = std::make_unique<World>();
    World& world = *world_;
    UseStandardInput(world);
    world.AddSubsystem<PhysicsWorld>();
    world.AddSubsystem<NavigationWorld>();
    world.AddSubsystem<AnimationSystem>(world);
    world.AddSubsystem<AudioSystem>(world, windowed_ ? AudioOutput::Device : AudioOutput::None);
    hooks_.registerScenes(world);
    world.LoadSceneNow(0);

    if (script_) player_.emplace(*script_);
    if (o_.autoplay && hooks_.makeAutopilot) bot_ = hooks_.makeAutopilot(o_);

    maxFrames_ = o_.frames    ? *o_.frames
                 : o_.seconds ? int(std::llround(*o_.seconds / frameTime_))
                 : windowed_  ? std::numeric_limits<int>::max()
                 : script_    ? script_->LastFrame() + 1
                 : bot_       ? std::numeric_limits<int>::max()
                              : int(std::llround(10.0 / frameTime_));
    // Restart timing for the benchmark scripts; off by default so dumps stay reproducible.
    timeLoads_ = o_.verbose >= 1;
    if (!o_.cameraTrace.empty()) {
        cameraTrace_.reset(std::fopen(o_.cameraTrace.c_str(), "w"));
        // A run whose trace has nowhere to go is over before its first frame.
        if (!cameraTrace_) CameraTraceFailed(errno);
    }
    if (!o_.frameTimes.empty()) {
        frameTimes_.reset(std::fopen(o_.frameTimes.c_str(), "w"));
        if (!frameTimes_) {
            Log::Error("cannot write the frame times " + o_.frameTimes + ": " +
                       std::strerror(errno));
            exitCode_ = 1;
        }
    }
    screenshotFrame_ = o_.screenshot.empty() ? -1 : std::max(0, maxFrames_ - 1);
    loads_ = world.sceneLoads();
    last_ = std::chrono::steady_clock::now();
    return -1;
}

// As the player left it, moved onto a display if it no longer fits one, else fitted to the
// first display; --size and --fullscreen have the last word. False when there is no display.
bool Session::PlaceWindow(WindowOptions& wo, std::string* noDisplay) const {
    if (hooks_.windowIcon) {
        wo.iconSize = 64;
        wo.iconRgba = hooks_.windowIcon(wo.iconSize);
    }
    std::vector<ScreenRect> areas;
    for (const WindowRect& r : Window::UsableDisplayAreas(noDisplay))
        areas.push_back({r.x, r.y, r.w, r.h});
    if (!noDisplay->empty()) return false;
    const std::optional<WindowPlacement> kept = LoadWindowPlacement(folder_);
    // Left fullscreen, it comes back fullscreen, wherever its place went.
    if (kept && kept->fullscreen) wo.fullscreen = true;
    if (o_.sizeGiven || areas.empty()) return true;
    const ScreenRect rect = kept ? PlaceOnDisplay(kept->rect, areas) : FirstWindow(areas.front());
    wo.x = rect.x;
    wo.y = rect.y;
    wo.width = rect.w;
    wo.height = rect.h;
    return true;
}

void Session::CameraTraceFailed(int err) {
    Log::Error("cannot write the camera trace " + o_.cameraTrace + ": " + std::strerror(err));
    exitCode_ = 1;
}

// A trace cut short by a full disk is removed, as the other outputs leave no part file.
void Session::CloseCameraTrace() {
    if (!cameraTrace_) return;
    const bool failed = std::ferror(cameraTrace_.get()) != 0;
    errno = 0;
    const int closed = std::fclose(cameraTrace_.release());
    if (!failed && closed == 0) return;
    CameraTraceFailed(errno ? errno : EIO);
    std::remove(o_.cameraTrace.c_str());
}

void Session::Screenshot() {
    std::string error;
    if (window_->Screenshot(o_.screenshot, &error)) return;
    Log::Error(error);
    exitCode_ = 1;
}

bool Session::Frame() {
    if (frame_ >= maxFrames_ || gStop || exitCode_ != 0) return false;
    World& world = *world_;
#ifndef __EMSCRIPTEN__
    // The slot the last frame set, if it is paced; a run's last frame is not waited after.
    std::this_thread::sleep_until(paced_);
#endif
    if (window_ && windowed_ && !window_->PumpEvents(world)) return false;
#ifndef __EMSCRIPTEN__
    // Minimised, nothing is drawn and the game waits paused: sleep instead of spinning, and
    // step no frames (the clock's next step would otherwise carry the whole absence).
    if (windowed_ && SdlInput::minimised()) {
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
        last_ = std::chrono::steady_clock::now();
        return true;
    }
#endif
    if (player_) {
        player_->BeforeFrame(world, frame_);
        if (player_->quitReached()) return false;
    }
    if (bot_) {
        bot_->BeforeFrame(world, frame_);
        if (bot_->finished()) return false;
    }
    auto now = std::chrono::steady_clock::now();
    double real = std::chrono::duration<double>(now - last_).count();
    last_ = now;
    auto stepStart = std::chrono::steady_clock::now();
    world.Step(float(windowed_ && !recorder_ && !player_ ? real : frameTime_));
    if (world.quitRequested()) return false;
    if (world.sceneLoads() != loads_) {
        loads_ = world.sceneLoads();
        if (timeLoads_)
            std::fprintf(stderr, "vantoola: frame with a scene load: %.2f ms\n",
                         std::chrono::duration<double, std::milli>(
                             std::chrono::steady_clock::now() - stepStart)
                             .count());
        // A few frames on, once the new scene's starts have written what they write (the
        // reminders' schedule syncs): the checkpoint's syncs would hold those up.
        checkpointFrame_ = frame_ + kCheckpointDelayFrames;
        TrimHeap();
    }
    if (cameraTrace_)
        if (Camera* cam = Camera::main()) {
            const Vector3 d = cam->transform().DrawnPosition(world.drawBlend());
            const Vector3 p = cam->transform().position();
            std::fprintf(cameraTrace_.get(), "%d %.9g %.9g %.9g %.9g %.9g %.9g %g %g\n", frame_,
                         d.x, d.y, d.z, p.x, p.y, p.z, Time::fixedDeltaTime, Time::timeScale);
        }
    if (window_ && (windowed_ || frame_ == screenshotFrame_)) {
        window_->Draw(world);
        if (frame_ == screenshotFrame_) Screenshot();
        window_->Present();
        if (frameTimes_)
            std::fprintf(frameTimes_.get(), "%d %.3f\n", frame_,
                         std::chrono::duration<double, std::milli>(
                             std::chrono::steady_clock::now() - stepStart)
                             .count());
        if (frame_ == 0) ShowFirstFrame(timeLoads_);
        if (hooks_.afterDrawnFrame) hooks_.afterDrawnFrame();
    }
    // The art's scratch pages go back after the first frame, and every few seconds the
    // pages a long session frees in the middle of the heap (well under a millisecond).
    if (frame_ == 1 || frame_ % kTrimFrames == 0) TrimHeap();
    if (frame_ == checkpointFrame_) {
        Device::Prefs().CheckpointInBackground();
        DataFolderChanged();
    }
    if (frame_ % kSavePendingFrames == 0) {
        Device::Prefs().SavePending();
        Device::Notifications().SavePending();
    }
#ifndef __EMSCRIPTEN__
    // Without vsync nothing holds frames back: a game stepping real time keeps to the display's
    // rate, and a recording to its fixed step (faster, the recorded game would run ahead of the
    // person playing it). A scripted replay runs as fast as it can.
    if (windowed_ && !player_) {
        const auto period = FramePeriod(recorder_ && !bot_, frameTime_, !recorder_,
                                        window_->vsync(), window_->refreshRate());
        if (period > FrameClock::duration::zero())
            paced_ = NextFrameSlot(paced_, FrameClock::now(), period);
    }
#endif
    ++frame_;
    return true;
}

int Session::Finish() {
    World& world = *world_;
#ifndef __EMSCRIPTEN__
    if (window_ && windowed_ && !window_->offscreen()) {
        const WindowRect r = window_->windowedRect();
        std::string error;
        if (!SaveWindowPlacement(folder_, {{r.x, r.y, r.w, r.h}, window_->fullscreen()}, &error))
            Log::Warning("the window's place: " + error);
    }
#endif
    if (window_ && screenshotFrame_ >= 0 && frame_ <= screenshotFrame_) {
        // The run ended early (a quit in the script): take the picture of the last frame.
        window_->Draw(world);
        Screenshot();
    }
    world.ApplicationQuit();
    Device::Analytics().Flush();
    Device::Prefs().Checkpoint();
    // Nothing the player did goes without a word: what could not be saved is named.
    for (const std::string& unsaved :
         {Device::Prefs().UnsavedReport(), Device::Notifications().UnsavedReport()})
        if (!unsaved.empty()) Log::Error(unsaved);
    CloseCameraTrace();
    if (!o_.dumpState.empty() && !WriteDump(o_.dumpState, world, frame_, hooks_, bot_.get()))
        exitCode_ = 1;
    world_.reset();
    Application::toggleFullscreen = nullptr;
    Application::fullscreen = nullptr;
    Input::SetRecorder(nullptr);
    if (recorder_) {
        InputEvent quit{};
        quit.type = InputEvent::Type::Quit;
        quit.t = frame_ * frameTime_;
        recorder_->Add(quit);
        std::string error;
        if (!recorder_->Save(o_.record, error)) {
            Log::Error(error);
            exitCode_ = 1;
        }
    }
    Device::Shutdown();
    instanceLock_.reset();
    return exitCode_;
}

#ifdef __EMSCRIPTEN__
// The page's test hooks reach the running session through these.
Session* gSession = nullptr;
const GameHooks* gHooks = nullptr;

void WebFrame(void*) {
    if (gSession->Frame()) return;
    emscripten_cancel_main_loop();
    // The page saves the data folder once this returns: the store is closed by then, so the
    // copy holds the folded file and none of the WAL files its close removed.
    const int code = gSession->Finish();
    EM_ASM(
        {
            if (Module.vantoolaEnded) Module.vantoolaEnded($0);
        },
        code);
}
#endif

}  // namespace

int RunApp(const AppOptions& o, const GameHooks& hooks) {
#ifdef __EMSCRIPTEN__
    // The session outlives main(): the browser calls a frame at a time and never returns to
    // a loop of ours.
    static AppOptions options;
    static GameHooks webHooks;
    options = o;
    webHooks = hooks;
    gSession = new Session(options, webHooks);
    gHooks = &webHooks;
    if (int code = gSession->Start(); code >= 0) return code;
    emscripten_set_main_loop_arg(WebFrame, nullptr, 0, true);
    return 0;
#else
    Session session(o, hooks);
    if (int code = session.Start(); code >= 0) return code;
    while (session.Frame()) {
    }
    return session.Finish();
#endif
}

}  // namespace vt

#ifdef __EMSCRIPTEN__
// Test hooks of the page: the state dump of the running game (the same object as
// --dump-state), and a quit as closing the window would be.
extern "C" EMSCRIPTEN_KEEPALIVE const char* vt_web_dump() {
    static std::string text;
    if (!vt::gSession || !vt::gSession->running()) return "{}";
    vt::DumpValue d = vt::BuildStateDump(vt::gSession->world(), vt::gSession->frame());
    if (vt::gHooks->dumpExtras) vt::gHooks->dumpExtras(vt::gSession->world(), d);
    if (vt::gSession->bot()) vt::gSession->bot()->Report(d);
    text = vt::DumpText(d, -1);
    return text.c_str();
}

extern "C" EMSCRIPTEN_KEEPALIVE void vt_web_quit() { vt::gStop = 1; }

// "x y" in canvas pixels: the centre of a named UI object, "" when there is none.
extern "C" EMSCRIPTEN_KEEPALIVE const char* vt_web_ui_centre(const char* name) {
    static std::string text;
    auto at = vt::ScreenCentreOf(name);
    text = at ? std::to_string(at->x) + " " + std::to_string(at->y) : "";
    return text.c_str();
}
#endif
