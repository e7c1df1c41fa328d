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
    // Focus and minimising, from SDL or an input script: the application pauses while the
    // window is unfocused or minimised, and resumes when it is neither.
    static void SetFocused(World& world, bool focused);
    static void SetMinimised(World& world, bool minimised);
    static bool minimised();
    // The instance id of the game controller last pressed or moved, -1 for none.
    static int padInUse();
    // Closes the controllers opened on hot-plug (before the subsystem goes).
    static void ClosePads();
};

}  // namespace vt
