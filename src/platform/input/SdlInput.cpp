#include "platform/input/SdlInput.h"

#include <SDL.h>

#include <optional>

#include "platform/core/World.h"
#include "platform/input/Input.h"

namespace vt {

namespace {

struct State {
    bool paused = false;
    bool focused = true, minimised = false;
    // The finger that acts as the primary pointer while it is down.
    std::optional<SDL_FingerID> primaryFinger;
};

State& S() {
    static State s;
    return s;
}

Vector2 FingerToScreen(const SDL_TouchFingerEvent& f) {
    return {f.x * float(Screen::width), f.y * float(Screen::height)};
}

int FingerIdOf(SDL_FingerID id) { return int(id & 0x7fffffff); }

void UpdatePause(World& world) {
    State& s = S();
    const bool shouldPause = !s.focused || s.minimised;
    if (shouldPause == s.paused) return;
    s.paused = shouldPause;
    world.ApplicationPause(shouldPause);
}

}  // namespace

void SdlInput::SetScreenSize(int width, int height) {
    if (width > 0) Screen::width = width;
    if (height > 0) Screen::height = height;
}

void SdlInput::Reset() { S() = State{}; }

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
                    SetScreenSize(e.window.data1, e.window.data2);
                    return true;
                case SDL_WINDOWEVENT_FOCUS_LOST:
                    s.focused = false;
                    UpdatePause(world);
                    return true;
                case SDL_WINDOWEVENT_FOCUS_GAINED:
                    s.focused = true;
                    UpdatePause(world);
                    return true;
                case SDL_WINDOWEVENT_MINIMIZED:
                case SDL_WINDOWEVENT_HIDDEN:
                    s.minimised = true;
                    UpdatePause(world);
                    return true;
                case SDL_WINDOWEVENT_RESTORED:
                case SDL_WINDOWEVENT_SHOWN:
                case SDL_WINDOWEVENT_MAXIMIZED:
                    s.minimised = false;
                    UpdatePause(world);
                    return true;
                case SDL_WINDOWEVENT_CLOSE:
                    world.RequestQuit();
                    return true;
                default:
                    return false;
            }
        case SDL_MOUSEBUTTONDOWN:
        case SDL_MOUSEBUTTONUP:
            // Touches arrive on their own; SDL's mouse copies of them would press twice.
            if (e.button.which == SDL_TOUCH_MOUSEID || e.button.button != SDL_BUTTON_LEFT)
                return true;
            if (e.type == SDL_MOUSEBUTTONDOWN)
                Input::QueuePress({float(e.button.x), float(e.button.y)});
            else
                Input::QueueRelease({float(e.button.x), float(e.button.y)});
            return true;
        case SDL_MOUSEMOTION:
            if (e.motion.which == SDL_TOUCH_MOUSEID) return true;
            Input::QueueMoveTo({float(e.motion.x), float(e.motion.y)});
            return true;
        case SDL_FINGERDOWN:
        case SDL_FINGERMOTION:
        case SDL_FINGERUP: {
            const Vector2 at = FingerToScreen(e.tfinger);
            const int id = FingerIdOf(e.tfinger.fingerId);
            if (e.type == SDL_FINGERDOWN) {
                Input::QueueTouch(id, TouchPhase::Began, at);
                if (!s.primaryFinger) {
                    s.primaryFinger = e.tfinger.fingerId;
                    Input::QueuePress(at);
                }
            } else if (e.type == SDL_FINGERMOTION) {
                Input::QueueTouch(id, TouchPhase::Moved, at);
                if (s.primaryFinger == e.tfinger.fingerId) Input::QueueMoveTo(at);
            } else {
                Input::QueueTouch(id, TouchPhase::Ended, at);
                if (s.primaryFinger == e.tfinger.fingerId) {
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
