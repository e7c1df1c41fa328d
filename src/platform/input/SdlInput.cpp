/*
 * Translates each SDL event into queued Input events or calls on the World. Handle does the
 * sorting; small helpers turn key codes, axis values and window or finger coordinates into the
 * names and pixels that Input works with. The file's state remembers what was last reported, so
 * noisy axes and repeated window events pass on only real changes. Focus and minimising are
 * tracked separately and joined in UpdatePause into a single paused flag. Controllers are opened
 * when they are plugged in and stay owned here until they are removed or ClosePads runs.
 */
#include "platform/input/SdlInput.h"

#include <SDL.h>

#include <cmath>
#include <map>
#include <optional>

#include "platform/core/ProcessState.h"
#include "platform/core/World.h"
#include "platform/input/Input.h"

namespace vt {

namespace {

struct State {
    // The last value told to the world, which lets UpdatePause report changes only.
    bool paused = false;
    bool focused = true, minimised = false;
    // The finger that acts as the primary pointer while it is down.
    std::optional<SDL_FingerID> primaryFinger;
    // Owns the open handles by instance id; each entry is closed once, either on removal or in
    // ClosePads.
    std::map<SDL_JoystickID, SDL_GameController*> pads;
    int padInUse = -1;
    // The trigger and stick values last queued. New readings are compared with them, so an axis
    // that merely trembles queues nothing.
    bool triggers[2] = {false, false};
    float stick = 0;
};

// The names have to match the key table in Input.cpp, as QueueKey drops a name it does not find
// there. Null means the key is not the game's, and Handle then leaves the event to its caller.
const char* KeyNameOf(SDL_Keycode k) {
    switch (k) {
        case SDLK_SPACE:
            return "space";
        case SDLK_RETURN:
        case SDLK_KP_ENTER:
            return "return";
        case SDLK_ESCAPE:
            return "escape";
        case SDLK_p:
            return "p";
        case SDLK_LEFT:
            return "left";
        case SDLK_a:
            return "a";
        case SDLK_RIGHT:
            return "right";
        case SDLK_d:
            return "d";
        case SDLK_UP:
            return "up";
        case SDLK_DOWN:
            return "down";
        default:
            return nullptr;
    }
}

// The triggers are missing here because SDL reports them as axes; Handle turns those into key
// names itself.
const char* PadButtonName(Uint8 b) {
    switch (b) {
        case SDL_CONTROLLER_BUTTON_A:
            return "pad_south";
        case SDL_CONTROLLER_BUTTON_B:
            return "pad_east";
        case SDL_CONTROLLER_BUTTON_START:
            return "pad_start";
        case SDL_CONTROLLER_BUTTON_DPAD_UP:
            return "pad_up";
        case SDL_CONTROLLER_BUTTON_DPAD_DOWN:
            return "pad_down";
        case SDL_CONTROLLER_BUTTON_DPAD_LEFT:
            return "pad_left";
        case SDL_CONTROLLER_BUTTON_DPAD_RIGHT:
            return "pad_right";
        default:
            return nullptr;
    }
}

// A trigger is a press past half way and a release under a third (no chatter in between).
constexpr Sint16 kTriggerOn = 16384, kTriggerOff = 10923;
// The stick rests within a dead zone; outside it, steps of a twentieth keep a recording short.
constexpr float kStickDeadZone = 0.2f;

float StickValue(Sint16 raw) {
    // The raw range reaches -32768, which would divide to just below -1, hence the max.
    float v = std::max(-1.0f, float(raw) / 32767.0f);
    if (std::abs(v) < kStickDeadZone) return 0;
    // Rescaled so that the value starts from 0 at the edge of the dead zone instead of jumping to
    // 0.2, and still reaches 1 at full tilt. A raw 19660 is about 0.6, which becomes (0.6 - 0.2) /
    // 0.8 = 0.5.
    v = (v - std::copysign(kStickDeadZone, v)) / (1 - kStickDeadZone);
    return std::round(v * 20) / 20;
}

State& S() {
    static State s;
    return s;
}
[[maybe_unused]] const bool kReset = AddProcessReset(&SdlInput::Reset);

// SDL lets a pad's held buttons and axes go just before it reports the pad removed; those are
// not the player's, and the removal says what they mean.
bool Detached(SDL_JoystickID id) {
    // A pad that is not in the map counts as not detached, so its events still go through.
    auto it = S().pads.find(id);
    return it != S().pads.end() && !SDL_GameControllerGetAttached(it->second);
}

// SDL gives finger positions as fractions of the window, so 0.5 across a screen 1080 wide is 540.
Vector2 FingerToScreen(const SDL_TouchFingerEvent& f) {
    return {f.x * float(Screen::width), f.y * float(Screen::height)};
}

// Mouse events come in the window's coordinates; a high-DPI window draws, and the input model
// counts, in pixels.
Vector2 MouseToScreen(Uint32 windowId, int x, int y) {
    SDL_Window* window = SDL_GetWindowFromID(windowId);
    int w = 0, h = 0, pw = 0, ph = 0;
    if (window) {
        SDL_GetWindowSize(window, &w, &h);
        SDL_GL_GetDrawableSize(window, &pw, &ph);
    }
    // An unknown window or an empty size leaves the coordinates unscaled and avoids dividing by
    // zero. Otherwise, in a window 800 wide that draws 1600 pixels, x 100 becomes 200.
    if (w <= 0 || h <= 0 || pw <= 0 || ph <= 0) return {float(x), float(y)};
    return {float(x) * float(pw) / float(w), float(y) * float(ph) / float(h)};
}

// SDL's id is 64 bits wide; the low 31 bits fit an int and are never negative. Matching the
// primary finger uses the full id instead.
int FingerIdOf(SDL_FingerID id) { return int(id & 0x7fffffff); }

void UpdatePause(World& world) {
    State& s = S();
    // Either reason is enough to pause, and both must be gone to resume. Losing focus and then
    // being minimised pauses once; being restored while still unfocused resumes nothing.
    const bool shouldPause = !s.focused || s.minimised;
    if (shouldPause == s.paused) return;
    s.paused = shouldPause;
    world.ApplicationPause(shouldPause);
}

}  // namespace

void SdlInput::SetScreenSize(int width, int height) {
    // Each side is checked on its own, so a zero or negative size keeps the previous value.
    if (width > 0) Screen::width = width;
    if (height > 0) Screen::height = height;
}

void SdlInput::Reset() {
    // Must come before the state is replaced, or the map would lose the handles without closing
    // them.
    ClosePads();
    S() = State{};
}

void SdlInput::ClosePads() {
    for (auto& [id, pad] : S().pads) SDL_GameControllerClose(pad);
    S().pads.clear();
    S().padInUse = -1;
}

void SdlInput::SetFocused(World& world, bool focused) {
    // Only a change is recorded, so a repeated window event or a script setting the same value
    // adds nothing. The comparison has to come before the new value is stored.
    if (focused != S().focused)
        Input::RecordEvent(
            {.type = focused ? InputEvent::Type::FocusGained : InputEvent::Type::FocusLost});
    S().focused = focused;
    UpdatePause(world);
}

void SdlInput::SetMinimised(World& world, bool minimised) {
    if (minimised != S().minimised)
        Input::RecordEvent(
            {.type = minimised ? InputEvent::Type::Minimise : InputEvent::Type::Restore});
    S().minimised = minimised;
    UpdatePause(world);
}

bool SdlInput::minimised() { return S().minimised; }
int SdlInput::padInUse() { return S().padInUse; }

// True means the event is dealt with, even if it was deliberately ignored, like a key repeat or a
// pad button without a name. False leaves it to the caller.
bool SdlInput::Handle(const SDL_Event& e, World& world) {
    State& s = S();
    switch (e.type) {
        case SDL_QUIT:
            world.RequestQuit();
            return true;
        case SDL_WINDOWEVENT:
            switch (e.window.event) {
                case SDL_WINDOWEVENT_SIZE_CHANGED:
                case SDL_WINDOWEVENT_RESIZED:
                    // One resize can send both events; setting the same size twice does no harm.
                    SetScreenSize(e.window.data1, e.window.data2);
                    return true;
                case SDL_WINDOWEVENT_FOCUS_LOST:
                    SetFocused(world, false);
                    return true;
                case SDL_WINDOWEVENT_FOCUS_GAINED:
                    SetFocused(world, true);
                    return true;
                case SDL_WINDOWEVENT_MINIMIZED:
                case SDL_WINDOWEVENT_HIDDEN:
                    SetMinimised(world, true);
                    return true;
                case SDL_WINDOWEVENT_RESTORED:
                case SDL_WINDOWEVENT_SHOWN:
                case SDL_WINDOWEVENT_MAXIMIZED:
                    SetMinimised(world, false);
                    return true;
                case SDL_WINDOWEVENT_CLOSE:
                    world.RequestQuit();
                    return true;
                default:
                    return false;
            }
        case SDL_KEYDOWN:
        case SDL_KEYUP: {
            // Alt+Enter is the window's (fullscreen), and a held key's repeats are not presses.
            if (e.key.repeat) return true;
            // Returning false hands the combination to the caller, and Activate is not pressed.
            if (e.key.keysym.sym == SDLK_RETURN && (e.key.keysym.mod & KMOD_ALT)) return false;
            const char* name = KeyNameOf(e.key.keysym.sym);
            if (!name) return false;
            Input::QueueKey(name, e.type == SDL_KEYDOWN);
            return true;
        }
        case SDL_CONTROLLERDEVICEADDED:
            if (SDL_GameController* pad = SDL_GameControllerOpen(e.cdevice.which)) {
                // In an added event `which` is a device index, while removal, button and axis
                // events carry the instance id, so the map is keyed by the latter.
                const SDL_JoystickID id =
                    SDL_JoystickInstanceID(SDL_GameControllerGetJoystick(pad));
                // SDL counts opens of the same controller. If the pad is already in the map, this
                // extra open is given back and the stored handle stays valid.
                if (!s.pads.emplace(id, pad).second) SDL_GameControllerClose(pad);
            }
            return true;
        case SDL_CONTROLLERDEVICEREMOVED:
            if (auto it = s.pads.find(e.cdevice.which); it != s.pads.end()) {
                SDL_GameControllerClose(it->second);
                s.pads.erase(it);
            }
            // Losing a pad that was not the last one used ends no held controls.
            if (s.padInUse == e.cdevice.which) {
                s.padInUse = -1;
                // Starts the next pad from rest: with a flag left true, its first trigger pull
                // would look like no change and queue nothing.
                s.triggers[0] = s.triggers[1] = false;
                s.stick = 0;
                Input::QueuePadLost();
            }
            return true;
        case SDL_CONTROLLERBUTTONDOWN:
        case SDL_CONTROLLERBUTTONUP:
            if (Detached(e.cbutton.which)) return true;
            // Set even when the button has no name, since pressing it still shows which pad the
            // player is holding.
            s.padInUse = e.cbutton.which;
            if (const char* name = PadButtonName(e.cbutton.button))
                Input::QueueKey(name, e.type == SDL_CONTROLLERBUTTONDOWN);
            return true;
        case SDL_CONTROLLERAXISMOTION: {
            if (Detached(e.caxis.which)) return true;
            const Uint8 axis = e.caxis.axis;
            if (axis == SDL_CONTROLLER_AXIS_TRIGGERLEFT ||
                axis == SDL_CONTROLLER_AXIS_TRIGGERRIGHT) {
                const int i = axis == SDL_CONTROLLER_AXIS_TRIGGERLEFT ? 0 : 1;
                // The threshold depends on the current state. A reading of 12000 keeps a pulled
                // trigger pulled and a released one released, so hovering there queues nothing.
                const bool on =
                    s.triggers[i] ? e.caxis.value > kTriggerOff : e.caxis.value >= kTriggerOn;
                if (on != s.triggers[i]) {
                    s.triggers[i] = on;
                    s.padInUse = e.caxis.which;
                    Input::QueueKey(i == 0 ? "pad_lefttrigger" : "pad_righttrigger", on);
                }
            } else if (axis == SDL_CONTROLLER_AXIS_LEFTX) {
                const float v = StickValue(e.caxis.value);
                // StickValue's rounding makes an exact comparison fit: small movements give the
                // same step. A pad trembling within the dead zone therefore neither fills the
                // queue nor becomes the pad in use.
                if (v != s.stick) {
                    s.stick = v;
                    s.padInUse = e.caxis.which;
                    Input::QueueStick(v);
                }
            }
            return true;
        }
        case SDL_MOUSEBUTTONDOWN:
        case SDL_MOUSEBUTTONUP:
            // Touches arrive on their own; SDL's mouse copies of them would press twice.
            if (e.button.which == SDL_TOUCH_MOUSEID || e.button.button != SDL_BUTTON_LEFT)
                return true;
            if (e.type == SDL_MOUSEBUTTONDOWN)
                Input::QueuePress(MouseToScreen(e.button.windowID, e.button.x, e.button.y));
            else
                Input::QueueRelease(MouseToScreen(e.button.windowID, e.button.x, e.button.y));
            return true;
        case SDL_MOUSEWHEEL: {
            const float y =
                e.wheel.direction == SDL_MOUSEWHEEL_FLIPPED ? -float(e.wheel.y) : float(e.wheel.y);
            // One notch away from the player arrives as 1 and is queued as -1, towards the start
            // of a list. A purely sideways turn has y 0 and queues nothing.
            if (y != 0) Input::QueueScroll(-y);  // SDL's y is positive away from the player
            return true;
        }
        case SDL_MOUSEMOTION:
            // SDL's mouse copy of a touch again; the finger's own motion event moves the pointer.
            if (e.motion.which == SDL_TOUCH_MOUSEID) return true;
            Input::QueueMoveTo(MouseToScreen(e.motion.windowID, e.motion.x, e.motion.y));
            return true;
        case SDL_FINGERDOWN:
        case SDL_FINGERMOTION:
        case SDL_FINGERUP: {
            const Vector2 at = FingerToScreen(e.tfinger);
            const int id = FingerIdOf(e.tfinger.fingerId);
            if (e.type == SDL_FINGERDOWN) {
                Input::QueueTouch(id, TouchPhase::Began, at);
                // The first finger down also plays the pointer. Further fingers are only touches
                // until it lifts.
                if (!s.primaryFinger) {
                    s.primaryFinger = e.tfinger.fingerId;
                    Input::QueuePress(at);
                }
            } else if (e.type == SDL_FINGERMOTION) {
                Input::QueueTouch(id, TouchPhase::Moved, at);
                // With no primary finger the optional is empty and compares unequal to any id, so
                // nothing moves.
                if (s.primaryFinger == e.tfinger.fingerId) Input::QueueMoveTo(at);
            } else {
                Input::QueueTouch(id, TouchPhase::Ended, at);
                if (s.primaryFinger == e.tfinger.fingerId) {
                    // Fingers still down are not promoted; the next one to land becomes the
                    // pointer.
                    s.primaryFinger.reset();
                    Input::QueueRelease(at);
                }
            }
            return true;
        }
        default:
            return false;
    }
}

}  // namespace vt
