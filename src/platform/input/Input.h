#pragma once
// The input model the scripts read. Screen coordinates are pixels with the origin at the
// top-left corner and y growing downwards. Backends (SDL, input scripts, the autopilot) queue
// raw events; the world's first frame step turns them into this frame's state.
#include <functional>
#include <string_view>
#include <vector>

#include "platform/input/InputEvent.h"
#include "platform/math/Math.h"

namespace vt {

enum class TouchPhase { Began, Moved, Stationary, Ended, Canceled };

// What a keyboard key or a gamepad button means to the game: several keys share one control
// (Space, the pad's south button and its triggers are all the finger). Cancel goes back on a
// panel as Back does, and does nothing in a run.
enum class Control { Finger, Activate, Back, Cancel, Left, Right, Up, Down, Count };

// The kind of device the player used last: the hints show its controls. The mouse plays as a
// finger, so it counts as touch.
enum class InputDevice { Touch, Keyboard, Gamepad };

struct Touch {
    int fingerId = 0;
    Vector2 position{0, 0};
    Vector2 deltaPosition{0, 0};
    TouchPhase phase = TouchPhase::Began;
};

class Input {
public:
    // Button 0 is the primary pointer (the mouse's left button, or the first touch).
    static bool GetMouseButtonDown(int button);
    static bool GetMouseButtonUp(int button);
    static bool GetMouseButton(int button);
    static Vector2 mousePosition();
    // "Mouse X": horizontal pointer movement of this frame in pixels x 0.1; "Mouse Y" alike.
    static float GetAxis(std::string_view name);
    // Wheel notches turned this frame; positive scrolls a list down (towards its end).
    static float mouseScrollDelta();
    static const std::vector<Touch>& touches();
    static int touchCount();
    // Controls: held, pressed this frame, released this frame.
    static bool GetControl(Control c);
    static bool GetControlDown(Control c);
    static bool GetControlUp(Control c);
    // Let go this frame because the pad holding it went away, not by the player.
    static bool GetControlLost(Control c);
    // The steering held on keys and the pad's left stick, in [-1, 1] (right is positive).
    static float steer();

    // Backends: events for the coming frame, applied in order by BeginFrame.
    static void QueuePress(Vector2 at);
    static void QueueRelease(Vector2 at);
    static void QueueMoveTo(Vector2 at);
    static void QueueMoveBy(float dx, float dy);
    static void QueueScroll(float notches);
    static void QueueTouch(int fingerId, TouchPhase phase, Vector2 at);
    // A key or pad button by its name ("space", "escape", "pad_south"...); false for a name
    // that means nothing to the game. The stick's horizontal position in [-1, 1].
    static bool QueueKey(std::string_view name, bool down);
    static void QueueStick(float x);
    // The pad went away: its buttons and triggers stop being held without a release, and
    // its stick rests.
    static void QueuePadLost();
    static bool IsKeyName(std::string_view name);
    // What the keys make of the pointer, never written down (the keys are): a press or
    // release at a point, which moves no pointer (no "Mouse X"), and horizontal movement of
    // this frame that leaves the pointer where it is, as a drag's does.
    static void QueueSyntheticPress(Vector2 at);
    static void QueueSyntheticRelease(Vector2 at);
    static void QueueDrag(float dx);
    // The device of the last press, release, movement, key or stick the player made (keys
    // made into pointer events do not count); touch until the first.
    static InputDevice lastDevice();
    // Called by the world at step 1 of every frame.
    static void BeginFrame();
    // Sees what the player did as it is queued (presses and releases with their place, moves
    // with their horizontal delta, keys, the stick) and what the window did (RecordEvent), so
    // that it can be written down; the event's time is the recorder's to set. Empty to stop.
    static void SetRecorder(std::function<void(const InputEvent&)> recorder);
    static void RecordEvent(const InputEvent& event);
    static void Reset();
};

struct Screen {
    static inline int width = 1080;
    static inline int height = 1920;
};

}  // namespace vt
