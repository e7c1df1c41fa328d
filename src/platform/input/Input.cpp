/*
 * Queues what the backends report and, once per frame, replays the queue in order into the state
 * that the getters read. The Queue methods only append, and most also hand the event to the
 * recorder, so nothing a script reads changes until BeginFrame runs. BeginFrame first clears what
 * lasts one frame, then applies each event and empties the queue. Held keys, the stick, the
 * pointer and the live touches carry over from frame to frame. Several keys can feed one control,
 * so a control's state is worked out from the key table and not from single events.
 */
#include "platform/input/Input.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <string>

#include "platform/core/ProcessState.h"

namespace vt {
namespace {

// Keys and pad buttons the game knows, and the control each one is.
struct KeyName {
    const char* name;
    Control control;
};
// The position in this table is a key's identity: it indexes State::keys and travels in
// Event::finger. The "pad_" prefix matters too, since IsPadKey tells pad buttons from keyboard
// keys by it alone.
constexpr KeyName kKeys[] = {
    {"space", Control::Finger},
    {"pad_south", Control::Finger},
    {"pad_lefttrigger", Control::Finger},
    {"pad_righttrigger", Control::Finger},
    {"return", Control::Activate},
    {"escape", Control::Back},
    {"p", Control::Back},
    {"pad_start", Control::Back},
    {"pad_east", Control::Cancel},
    {"left", Control::Left},
    {"a", Control::Left},
    {"pad_left", Control::Left},
    {"right", Control::Right},
    {"d", Control::Right},
    {"pad_right", Control::Right},
    {"up", Control::Up},
    {"pad_up", Control::Up},
    {"down", Control::Down},
    {"pad_down", Control::Down},
};
constexpr size_t kKeyCount = std::size(kKeys);
constexpr size_t kControls = size_t(Control::Count);

int KeyIndex(std::string_view name) {
    for (size_t i = 0; i < kKeyCount; ++i)
        if (name == kKeys[i].name) return int(i);
    return -1;
}

// One queued event; the fields change meaning with the kind. Key keeps its table index in `finger`
// and down or up as Began or Ended in `phase`; Stick and Drag use only at.x, and Scroll keeps its
// notches in at.y.
struct Event {
    // The order counts: QueuedPosition takes every kind up to MoveTo as one that places the
    // pointer at `at`.
    enum Kind {
        Press,
        Release,
        MoveTo,
        MoveBy,
        TouchEvent,
        Key,
        Stick,
        Drag,
        KeyPress,
        KeyRelease,
        PadLost,
        Scroll
    } kind;
    Vector2 at{0, 0};
    int finger = 0;
    TouchPhase phase = TouchPhase::Began;
};

bool IsPadKey(int key) { return std::string_view(kKeys[key].name).starts_with("pad_"); }

// `down`, `up`, `delta`, `scroll`, `pressed`, `released` and `lost` describe one frame and are
// cleared by BeginFrame; the rest persists until an event changes it.
struct State {
    bool down = false, up = false, held = false;
    Vector2 position{540, 960};
    // Where the mouse or touch last put the pointer: its movement is measured from here, so
    // a key's press elsewhere makes no motion on its way there or back.
    Vector2 pointer{540, 960};
    Vector2 delta{0, 0};
    float scroll = 0;
    std::vector<Touch> touches;
    std::vector<Event> queue;
    std::array<bool, kKeyCount> keys{};
    std::array<bool, kControls> controlHeld{}, pressed{}, released{}, lost{};
    float stick = 0;
    InputDevice device = InputDevice::Touch;
};

// Kept apart from State, so that Reset, which replaces the whole State, leaves the recorder in
// place.
std::function<void(const InputEvent&)>& RecorderFn() {
    static std::function<void(const InputEvent&)> recorder;
    return recorder;
}

// Built on first use, so a call made while other statics are still being initialised finds it
// ready.
State& S() {
    static State s;
    return s;
}
[[maybe_unused]] const bool kReset = AddProcessReset(&Input::Reset);

// Where the pointer will be once the queue so far is applied.
Vector2 QueuedPosition() {
    Vector2 p = S().pointer;
    for (auto& e : S().queue) {
        if (e.kind == Event::MoveBy)
            p += e.at;
        else if (e.kind <= Event::MoveTo)
            p = e.at;
    }
    return p;
}

// A control is held while any of its keys is; `ended` notes that it stopped.
void UpdateControl(State& s, Control control, std::array<bool, kControls>& ended) {
    // Expects the caller to have changed s.keys already. With "left" and "a" both down, letting go
    // of "a" leaves Left held and notes nothing; letting go of "left" as well then sets `ended`.
    // The caller passes `released` or `lost` to say why it stopped.
    const size_t c = size_t(control);
    bool on = false;
    for (size_t k = 0; k < kKeyCount; ++k) on = on || (s.keys[k] && kKeys[k].control == control);
    if (on && !s.controlHeld[c]) s.pressed[c] = true;
    if (!on && s.controlHeld[c]) ended[c] = true;
    s.controlHeld[c] = on;
}

}  // namespace

bool Input::GetMouseButtonDown(int button) { return button == 0 && S().down; }
bool Input::GetMouseButtonUp(int button) { return button == 0 && S().up; }
bool Input::GetMouseButton(int button) { return button == 0 && S().held; }
Vector2 Input::mousePosition() { return S().position; }
float Input::mouseScrollDelta() { return S().scroll; }
// This is the live list, not a copy: BeginFrame erases from it and appends to it, so references to
// its elements must not be kept across frames.
const std::vector<Touch>& Input::touches() { return S().touches; }
int Input::touchCount() { return int(S().touches.size()); }

// The comparison keeps Count itself from indexing past the end of the arrays.
bool Input::GetControl(Control c) { return c < Control::Count && S().controlHeld[size_t(c)]; }
bool Input::GetControlDown(Control c) { return c < Control::Count && S().pressed[size_t(c)]; }
bool Input::GetControlUp(Control c) { return c < Control::Count && S().released[size_t(c)]; }
bool Input::GetControlLost(Control c) { return c < Control::Count && S().lost[size_t(c)]; }

float Input::steer() {
    const State& s = S();
    // Left and Right held together cancel out and leave the stick's value. Right with the stick at
    // 0.5 sums to 1.5, which the clamp brings back to 1.
    float v = float(s.controlHeld[size_t(Control::Right)]) -
              float(s.controlHeld[size_t(Control::Left)]) + s.stick;
    return std::clamp(v, -1.0f, 1.0f);
}

bool Input::IsKeyName(std::string_view name) { return KeyIndex(name) >= 0; }

bool Input::QueueKey(std::string_view name, bool down) {
    const int i = KeyIndex(name);
    if (i < 0) return false;
    RecordEvent({.type = down ? InputEvent::Type::KeyDown : InputEvent::Type::KeyUp,
                 .target = kKeys[i].name});
    Event e{Event::Key};
    e.finger = i;
    e.phase = down ? TouchPhase::Began : TouchPhase::Ended;
    S().queue.push_back(e);
    return true;
}

void Input::QueueStick(float x) {
    // Clamp would let a NaN through, and it would then stay in the steering until the next stick
    // event.
    if (!std::isfinite(x)) return;
    x = std::clamp(x, -1.0f, 1.0f);
    RecordEvent({.type = InputEvent::Type::Stick, .x = x});
    S().queue.push_back({Event::Stick, {x, 0}});
}

void Input::QueuePadLost() {
    RecordEvent({.type = InputEvent::Type::PadRemoved});
    S().queue.push_back({Event::PadLost});
}

void Input::QueueSyntheticPress(Vector2 at) { S().queue.push_back({Event::KeyPress, at}); }
void Input::QueueSyntheticRelease(Vector2 at) { S().queue.push_back({Event::KeyRelease, at}); }
void Input::QueueDrag(float dx) { S().queue.push_back({Event::Drag, {dx, 0}}); }
InputDevice Input::lastDevice() { return S().device; }

void Input::SetRecorder(std::function<void(const InputEvent&)> recorder) {
    RecorderFn() = std::move(recorder);
}
void Input::RecordEvent(const InputEvent& event) {
    // Calling an empty std::function throws, so no recorder has to mean no call.
    if (RecorderFn()) RecorderFn()(event);
}

float Input::GetAxis(std::string_view name) {
    if (name == "Mouse X") return S().delta.x * 0.1f;
    if (name == "Mouse Y") return -S().delta.y * 0.1f;  // up is positive, as on a screen's axis
    return 0;
}

void Input::QueuePress(Vector2 at) {
    RecordEvent({.type = InputEvent::Type::Press, .at = at});
    S().queue.push_back({Event::Press, at});
}
void Input::QueueRelease(Vector2 at) {
    RecordEvent({.type = InputEvent::Type::Release, .at = at});
    S().queue.push_back({Event::Release, at});
}
void Input::QueueMoveTo(Vector2 at) {
    // The delta is taken from where the queue so far will leave the pointer, and before this event
    // joins it. With the pointer at x 540 and a move to 600 already queued, a move to 630 records
    // 30, not 90. Measured after the push it would always be 0.
    RecordEvent({.type = InputEvent::Type::Move, .dx = at.x - QueuedPosition().x});
    S().queue.push_back({Event::MoveTo, at});
}
void Input::QueueMoveBy(float dx, float dy) {
    RecordEvent({.type = InputEvent::Type::Move, .dx = dx});
    S().queue.push_back({Event::MoveBy, {dx, dy}});
}
void Input::QueueScroll(float notches) {
    RecordEvent({.type = InputEvent::Type::Scroll, .x = notches});
    S().queue.push_back({Event::Scroll, {0, notches}});
}
// Not recorded: the recorder only hears of a touch through the pointer events a backend queues
// beside it.
void Input::QueueTouch(int fingerId, TouchPhase phase, Vector2 at) {
    S().queue.push_back({Event::TouchEvent, at, fingerId, phase});
}

// Flags add up over the queue, so a press and release that arrive between two frames leave both
// `down` and `up` set with `held` false, and a quick tap is not missed.
void Input::BeginFrame() {
    State& s = S();
    s.down = s.up = false;
    s.delta = {0, 0};
    s.scroll = 0;
    s.pressed.fill(false);
    s.released.fill(false);
    s.lost.fill(false);
    // Touches that ended last frame are gone; the rest are stationary until they move.
    std::erase_if(s.touches, [](const Touch& t) {
        return t.phase == TouchPhase::Ended || t.phase == TouchPhase::Canceled;
    });
    for (Touch& t : s.touches) {
        t.phase = TouchPhase::Stationary;
        t.deltaPosition = {0, 0};
    }
    // The device is settled before the event is applied, and the last event to name one wins. A
    // stick coming to rest does not count as use, and synthetic presses, drags and a lost pad
    // leave the device alone.
    for (const Event& e : s.queue) {
        if (e.kind == Event::Key)
            s.device = IsPadKey(e.finger) ? InputDevice::Gamepad : InputDevice::Keyboard;
        else if (e.kind == Event::Stick)
            s.device = e.at.x != 0 ? InputDevice::Gamepad : s.device;
        else if (e.kind == Event::Press || e.kind == Event::Release || e.kind == Event::MoveTo ||
                 e.kind == Event::MoveBy || e.kind == Event::TouchEvent || e.kind == Event::Scroll)
            s.device = InputDevice::Touch;
        switch (e.kind) {
            case Event::Press:
            case Event::Release:
            case Event::MoveTo:
                // Measured from `pointer`, not `position`. With the pointer at x 100, a key's
                // press at 500 and then a move to 110 gives a delta of 10, where `position` would
                // give -390.
                s.delta += e.at - s.pointer;
                s.pointer = s.position = e.at;
                break;
            case Event::MoveBy:
                s.delta += e.at;
                s.pointer += e.at;
                s.position = s.pointer;
                break;
            case Event::KeyPress:
            case Event::KeyRelease:
                s.position = e.at;
                break;
            case Event::Drag:
                s.delta += e.at;
                break;
            case Event::Stick:
                s.stick = e.at.x;
                break;
            case Event::Scroll:
                s.scroll += e.at.y;
                break;
            case Event::Key:
                // The key's own state has to be written first, because UpdateControl reads the
                // whole table. A second press of a key already down changes nothing and sets no
                // `pressed`.
                s.keys[size_t(e.finger)] = e.phase == TouchPhase::Began;
                UpdateControl(s, kKeys[e.finger].control, s.released);
                break;
            case Event::PadLost:
                s.stick = 0;
                // Keys go one at a time, so a control is lost only with its last key. If pad_south
                // and a trigger are both down, Finger ends at the second; if space is down too, it
                // stays held and is not marked lost.
                for (size_t k = 0; k < kKeyCount; ++k)
                    if (s.keys[k] && IsPadKey(int(k))) {
                        s.keys[k] = false;
                        UpdateControl(s, kKeys[k].control, s.lost);
                    }
                break;
            case Event::TouchEvent: {
                auto it = std::find_if(s.touches.begin(), s.touches.end(),
                                       [&](const Touch& t) { return t.fingerId == e.finger; });
                if (it == s.touches.end()) {
                    // A finger whose start was not seen is ignored, so a stray move or end cannot
                    // create a touch.
                    if (e.phase != TouchPhase::Began) break;
                    s.touches.push_back({e.finger, e.at, {0, 0}, TouchPhase::Began});
                    break;
                }
                // Summed, since one finger may move several times between two frames.
                it->deltaPosition += e.at - it->position;
                it->position = e.at;
                // A touch that began this frame and has already moved still reads as Began, so its
                // start is seen; an end or cancel does replace it.
                if (it->phase != TouchPhase::Began || e.phase != TouchPhase::Moved)
                    it->phase = e.phase;
                break;
            }
        }
        if (e.kind == Event::Press || e.kind == Event::KeyPress) s.held = s.down = true;
        if (e.kind == Event::Release || e.kind == Event::KeyRelease) {
            s.held = false;
            s.up = true;
        }
    }
    // Without this the same events would be applied again next frame.
    s.queue.clear();
}

// Also drops events queued but not yet applied.
void Input::Reset() { S() = State{}; }

}  // namespace vt
