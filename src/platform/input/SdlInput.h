#pragma once
// Turns SDL's window, mouse and touch events into the input model and the world's
// application events. The window's event pump hands every event here.
union SDL_Event;

namespace vt {

class World;

class SdlInput {
public:
    // Queues pointer and touch input, follows the window size, and turns focus loss,
    // minimising and closing into pause, resume and quit. Returns false for events that
    // are not input (the caller may handle them).
    static bool Handle(const SDL_Event& event, World& world);
    // The window's size in pixels becomes the screen's.
    static void SetScreenSize(int width, int height);
    // Forget the pause state and the primary touch (a new window, or tests).
    static void Reset();
};

}  // namespace vt
