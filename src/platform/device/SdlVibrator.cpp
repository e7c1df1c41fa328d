/*
 * Turns a vibration request into a rumble on one game controller, held open between calls. Vibrate
 * records the request, starts SDL's controller subsystem when first needed, and has FindController
 * keep or replace the open controller. A failed start is not retried, but a missing controller is
 * looked for again on the next request. The browser build asks the browser instead.
 */
#include "platform/device/SdlVibrator.h"

#include <SDL.h>
#ifdef __EMSCRIPTEN__
#include <emscripten/html5.h>
#endif

#include "platform/core/Log.h"

namespace vt {

struct SdlVibrator::Controller {
    SDL_GameController* handle = nullptr;
    ~Controller() {
        if (handle) SDL_GameControllerClose(handle);
    }
};

SdlVibrator::SdlVibrator(std::function<int()> padInUse) : padInUse_(std::move(padInUse)) {}

SdlVibrator::~SdlVibrator() {
    // Closed by hand because members are destroyed after this body, when the subsystem would
    // already have quit.
    controller_.reset();
    if (initialised_) SDL_QuitSubSystem(SDL_INIT_GAMECONTROLLER);
}

bool SdlVibrator::FindController() {
    const int inUse = padInUse_ ? padInUse_() : -1;
    if (controller_ && SDL_GameControllerGetAttached(controller_->handle) &&
        (inUse < 0 ||
         SDL_JoystickInstanceID(SDL_GameControllerGetJoystick(controller_->handle)) == inUse))
        return true;
    controller_.reset();
    // Hot-plugged controllers show up once SDL has looked at its devices again.
    SDL_GameControllerUpdate();
    // i is a device index, which shifts as devices come and go, while inUse is an instance id, so
    // SDL has to translate.
    for (int i = 0; inUse >= 0 && i < SDL_NumJoysticks(); ++i) {
        if (!SDL_IsGameController(i) || SDL_JoystickGetDeviceInstanceID(i) != inUse) continue;
        if (SDL_GameController* c = SDL_GameControllerOpen(i)) {
            controller_ = std::make_unique<Controller>();
            controller_->handle = c;
            return true;
        }
    }
    // Also reached when the named pad was not found; the substitute then fails the instance check
    // above, so the next request searches again.
    for (int i = 0; i < SDL_NumJoysticks(); ++i) {
        if (!SDL_IsGameController(i)) continue;
        if (SDL_GameController* c = SDL_GameControllerOpen(i)) {
            controller_ = std::make_unique<Controller>();
            controller_->handle = c;
            return true;
        }
    }
    return false;
}

void SdlVibrator::Vibrate(int milliseconds) {
    requests_.push_back(milliseconds);
    if (milliseconds <= 0 || initFailed_) return;
#ifdef __EMSCRIPTEN__
    // A phone's browser vibrates the phone itself, where it can.
    if (emscripten_vibrate(milliseconds) == EMSCRIPTEN_RESULT_SUCCESS) ++rumbles_;
    return;
#endif
    // Lazily: a game that never vibrates never wakes the controller subsystem.
    if (!initialised_) {
        if (SDL_InitSubSystem(SDL_INIT_GAMECONTROLLER) != 0) {
            initFailed_ = true;
            Log::Debug(std::string("vibration off: no game controller support (") + SDL_GetError() +
                       ")");
            return;
        }
        initialised_ = true;
    }
    if (!FindController()) {
        if (!saidNone_) Log::Debug("vibration: no game controller connected");
        saidNone_ = true;
        return;
    }
    // Lets a later disconnection be logged once more.
    saidNone_ = false;
    // Both motors at three quarters: strong enough to feel, not the full jolt.
    if (SDL_GameControllerRumble(controller_->handle, 0xC000, 0xC000, Uint32(milliseconds)) != 0) {
        Log::Debug(std::string("vibration: the controller cannot rumble (") + SDL_GetError() + ")");
        return;
    }
    ++rumbles_;
}

}  // namespace vt
