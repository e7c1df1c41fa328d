#include "platform/input/Input.h"

#include <algorithm>

namespace vt {
namespace {

struct Event {
    enum Kind { Press, Release, MoveTo, MoveBy, TouchEvent } kind;
    Vector2 at{0, 0};
    int finger = 0;
    TouchPhase phase = TouchPhase::Began;
};

struct State {
    bool down = false, up = false, held = false;
    Vector2 position{540, 960};
    Vector2 delta{0, 0};
    std::vector<Touch> touches;
    std::vector<Event> queue;
};

State& S() {
    static State s;
    return s;
}

std::function<void(int, Vector2, float)>& TapFn() {
    static std::function<void(int, Vector2, float)> tap;
    return tap;
}

// Where the pointer will be once the queue so far is applied.
Vector2 QueuedPosition() {
    Vector2 p = S().position;
    for (auto& e : S().queue) {
        if (e.kind == Event::MoveBy) p += e.at;
        else if (e.kind != Event::TouchEvent) p = e.at;
    }
    return p;
}

}  // namespace

bool Input::GetMouseButtonDown(int button) { return button == 0 && S().down; }
bool Input::GetMouseButtonUp(int button) { return button == 0 && S().up; }
bool Input::GetMouseButton(int button) { return button == 0 && S().held; }
Vector2 Input::mousePosition() { return S().position; }
const std::vector<Touch>& Input::touches() { return S().touches; }
int Input::touchCount() { return int(S().touches.size()); }

float Input::GetAxis(std::string_view name) {
    if (name == "Mouse X") return S().delta.x * 0.1f;
    if (name == "Mouse Y") return -S().delta.y * 0.1f;  // up is positive, as on a screen's axis
    return 0;
}

void Input::QueuePress(Vector2 at) {
    if (TapFn()) TapFn()(0, at, 0);
    S().queue.push_back({Event::Press, at});
}
void Input::QueueRelease(Vector2 at) {
    if (TapFn()) TapFn()(1, at, 0);
    S().queue.push_back({Event::Release, at});
}
void Input::QueueMoveTo(Vector2 at) {
    if (TapFn()) TapFn()(2, at, at.x - QueuedPosition().x);
    S().queue.push_back({Event::MoveTo, at});
}
void Input::QueueMoveBy(float dx, float dy) {
    if (TapFn()) TapFn()(2, QueuedPosition() + Vector2(dx, dy), dx);
    S().queue.push_back({Event::MoveBy, {dx, dy}});
}
void Input::SetTap(std::function<void(int, Vector2, float)> tap) { TapFn() = std::move(tap); }
void Input::QueueTouch(int fingerId, TouchPhase phase, Vector2 at) {
    S().queue.push_back({Event::TouchEvent, at, fingerId, phase});
}

void Input::BeginFrame() {
    State& s = S();
    s.down = s.up = false;
    s.delta = {0, 0};
    // Touches that ended last frame are gone; the rest are stationary until they move.
    std::erase_if(s.touches, [](const Touch& t) {
        return t.phase == TouchPhase::Ended || t.phase == TouchPhase::Canceled;
    });
    for (Touch& t : s.touches) {
        t.phase = TouchPhase::Stationary;
        t.deltaPosition = {0, 0};
    }
    for (const Event& e : s.queue) {
        switch (e.kind) {
            case Event::Press:
                s.delta += e.at - s.position;
                s.position = e.at;
                s.held = true;
                s.down = true;
                break;
            case Event::Release:
                s.delta += e.at - s.position;
                s.position = e.at;
                s.held = false;
                s.up = true;
                break;
            case Event::MoveTo:
                s.delta += e.at - s.position;
                s.position = e.at;
                break;
            case Event::MoveBy:
                s.delta += e.at;
                s.position += e.at;
                break;
            case Event::TouchEvent: {
                auto it = std::find_if(s.touches.begin(), s.touches.end(),
                                       [&](const Touch& t) { return t.fingerId == e.finger; });
                if (it == s.touches.end()) {
                    if (e.phase != TouchPhase::Began) break;
                    s.touches.push_back({e.finger, e.at, {0, 0}, TouchPhase::Began});
                    break;
                }
                it->deltaPosition += e.at - it->position;
                it->position = e.at;
                if (it->phase != TouchPhase::Began || e.phase != TouchPhase::Moved) it->phase = e.phase;
                break;
            }
        }
    }
    s.queue.clear();
}

void Input::Reset() { S() = State{}; }

}  // namespace vt
