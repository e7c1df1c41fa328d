/*
 * Reads a JSON input script into timed events, writes events back in the same form, and feeds them
 * to the engine frame by frame. Times are in seconds and become frame numbers through FrameOf, so
 * a script's frame time decides where its events land. Parse checks each event and sorts the list
 * by frame, and the player depends on that order: it keeps one index into the list and stops at
 * the first event still to come. Click targets are names that are looked up only when the click is
 * played.
 */
#include "platform/app/InputScript.h"

#include <algorithm>
#include <cmath>
#include <fstream>
#include <limits>
#include <nlohmann/json.hpp>
#include <sstream>

#include "platform/core/FileWrite.h"
#include "platform/core/GameObject.h"
#include "platform/core/JsonDepth.h"
#include "platform/core/Log.h"
#include "platform/core/World.h"
#include "platform/input/Input.h"
#include "platform/input/SdlInput.h"
#include "platform/ui/Ui.h"

namespace vt {
namespace {

using Json = nlohmann::json;

// Used in both directions: Parse finds the type by name, TypeName the name by type. A type without
// a row here would be refused by Parse and written by ToJson as "?", which Parse does not accept
// either.
const std::pair<const char*, InputEvent::Type> kTypes[] = {
    {"press", InputEvent::Type::Press},
    {"release", InputEvent::Type::Release},
    {"move", InputEvent::Type::Move},
    {"click", InputEvent::Type::Click},
    {"pause", InputEvent::Type::Pause},
    {"resume", InputEvent::Type::Resume},
    {"quit", InputEvent::Type::Quit},
    {"keydown", InputEvent::Type::KeyDown},
    {"keyup", InputEvent::Type::KeyUp},
    {"stick", InputEvent::Type::Stick},
    {"scroll", InputEvent::Type::Scroll},
    {"focuslost", InputEvent::Type::FocusLost},
    {"focusgained", InputEvent::Type::FocusGained},
    {"minimise", InputEvent::Type::Minimise},
    {"restore", InputEvent::Type::Restore},
    {"padremoved", InputEvent::Type::PadRemoved},
};

const char* TypeName(InputEvent::Type t) {
    for (auto& [name, type] : kTypes)
        if (type == t) return name;
    return "?";
}

// Finite, and small enough to stay finite as the float the input model keeps.
constexpr double kMinFrameTime = 1e-4;

// The type is tested first because get<double> throws on a value that is not a number. The bound
// of 1e30 lies well below the largest float, about 3.4e38.
bool IsFiniteNumber(const Json& j) {
    return j.is_number() && std::isfinite(j.get<double>()) && std::abs(j.get<double>()) < 1e30;
}

}  // namespace

// Rounds to the nearest frame, not down, because written times are rounded. At 1/60 s a frame,
// frame 2 is saved as 0.033333, which divides to 1.99998; cutting that off would play it one frame
// early.
int InputScript::FrameOf(const InputEvent& e) const { return int(std::llround(e.t / frameTime)); }

// Looks at all events, so it does not need them sorted. With no events the answer is 0.
int InputScript::LastFrame() const {
    int last = 0;
    for (auto& e : events) last = std::max(last, FrameOf(e));
    return last;
}

std::optional<InputScript> InputScript::Parse(const std::string& text, const std::string& source,
                                              std::string& error) {
    auto fail = [&](const std::string& what) {
        error = "input script " + source + ": " + what;
        return std::nullopt;
    };
    // Works on the raw text, so a document nested too deep is refused before a tree is built from
    // it.
    if (!JsonDepthAtMost(text))
        return fail("arrays and objects nest more than " + std::to_string(kMaxJsonDepth) + " deep");
    // The last argument turns exceptions off, and a syntax error then shows up as a discarded
    // value.
    Json doc = Json::parse(text, nullptr, false);
    if (doc.is_discarded()) return fail("not valid JSON");
    if (!doc.is_object()) return fail("the top level must be an object");
    InputScript s;
    // Must be read before the events, since the check of each time and the final sort both use
    // s.frameTime.
    if (doc.contains("frameTime")) {
        // The engine's clock is a float: much finer steps would not add up to time passing.
        if (!IsFiniteNumber(doc["frameTime"]) ||
            !(doc["frameTime"].get<double>() >= kMinFrameTime) ||
            doc["frameTime"].get<double>() > 1)
            return fail("\"frameTime\" must be a number of seconds in [0.0001, 1]");
        s.frameTime = doc["frameTime"].get<double>();
    }
    if (doc.contains("screen")) {
        const Json& sc = doc["screen"];
        // The sizes are compared as 64-bit values, so a number too large for an int is refused
        // before it is narrowed below.
        if (!sc.is_array() || sc.size() != 2 || !sc[0].is_number_integer() ||
            !sc[1].is_number_integer() || sc[0].get<int64_t>() <= 0 || sc[1].get<int64_t>() <= 0 ||
            sc[0].get<int64_t>() > 16384 || sc[1].get<int64_t>() > 16384)
            return fail("\"screen\" must be [width, height] in pixels");
        s.screen = {sc[0].get<int>(), sc[1].get<int>()};
    }
    if (doc.contains("seed")) {
        // The parser stores whole numbers without a minus sign as unsigned, so -1 and 1.5 fail
        // here while the full 64-bit range is accepted.
        if (!doc["seed"].is_number_unsigned()) return fail("\"seed\" must be a whole number >= 0");
        s.seed = doc["seed"].get<uint64_t>();
    }
    if (!doc.contains("events") || !doc["events"].is_array())
        return fail("\"events\" must be an array");
    int index = 0;
    for (const Json& e : doc["events"]) {
        // Events are numbered from 0 in messages, in the order of the file and not of their times.
        std::string where = "event " + std::to_string(index++) + ": ";
        if (!e.is_object()) return fail(where + "must be an object");
        if (!e.contains("t") || !IsFiniteNumber(e["t"]) || e["t"].get<double>() < 0)
            return fail(where + "\"t\" must be a number of seconds >= 0");
        if (!e.contains("type") || !e["type"].is_string())
            return fail(where + "\"type\" must be a string");
        InputEvent ev{};
        ev.t = e["t"].get<double>();
        // This limit alone does not keep the frame number in range: 1e6 s at 0.0001 s a frame is
        // 1e10 frames, far over the int limit of 2147483647. That is why the count is tested as
        // well.
        if (ev.t > 1e6) return fail(where + "\"t\" is too large");
        // Frames are counted in an int.
        if (!(std::round(ev.t / s.frameTime) < double(std::numeric_limits<int>::max())))
            return fail(where +
                        "\"t\" is beyond the last frame the loop can count at this frame time");
        std::string type = e["type"].get<std::string>();
        auto it = std::find_if(std::begin(kTypes), std::end(kTypes),
                               [&](auto& p) { return type == p.first; });
        if (it == std::end(kTypes)) return fail(where + "unknown type \"" + type + "\"");
        ev.type = it->second;
        // Each type takes only its own fields, and other keys in the event are ignored. Types that
        // need nothing more than a time end in the default case.
        switch (ev.type) {
            case InputEvent::Type::Press:
            case InputEvent::Type::Release:
                // A position is optional, but half of one is an error. Without it ev.at stays
                // empty, and the player uses the centre of the screen.
                if (e.contains("x") || e.contains("y")) {
                    if (!e.contains("x") || !e.contains("y") || !IsFiniteNumber(e["x"]) ||
                        !IsFiniteNumber(e["y"]))
                        return fail(where + "\"x\" and \"y\" must both be numbers");
                    ev.at = Vector2(e["x"].get<float>(), e["y"].get<float>());
                }
                break;
            case InputEvent::Type::Move:
                if (!e.contains("dx") || !IsFiniteNumber(e["dx"]))
                    return fail(where + "a move needs a number \"dx\"");
                ev.dx = e["dx"].get<float>();
                break;
            case InputEvent::Type::Click:
                if (!e.contains("target") || !e["target"].is_string() ||
                    e["target"].get<std::string>().empty())
                    return fail(where + "a click needs a \"target\" UI object name");
                ev.target = e["target"].get<std::string>();
                break;
            case InputEvent::Type::KeyDown:
            case InputEvent::Type::KeyUp:
                if (!e.contains("key") || !e["key"].is_string() ||
                    !Input::IsKeyName(e["key"].get<std::string>()))
                    return fail(where +
                                "a key event needs a \"key\" the game knows (\"space\", "
                                "\"escape\", \"pad_south\"...)");
                // Key names share the target field with click names, so the type has to be known
                // before target is read.
                ev.target = e["key"].get<std::string>();
                break;
            case InputEvent::Type::Stick:
                if (!e.contains("x") || !IsFiniteNumber(e["x"]) ||
                    std::abs(e["x"].get<double>()) > 1)
                    return fail(where + "a stick event needs \"x\" in [-1, 1]");
                ev.x = e["x"].get<float>();
                break;
            case InputEvent::Type::Scroll:
                if (!e.contains("notches") || !IsFiniteNumber(e["notches"]))
                    return fail(where + "a scroll needs a number \"notches\"");
                // Scroll notches are kept in x, the field a stick event uses, but without the
                // limit of 1.
                ev.x = e["notches"].get<float>();
                break;
            default:
                break;
        }
        s.events.push_back(std::move(ev));
    }
    // Sorts by frame and not by t, and keeps file order within a frame. At 0.02 s a frame, 0.021
    // followed by 0.019 are both frame 1 and stay as written, so a press and release in one frame
    // do not swap.
    std::stable_sort(s.events.begin(), s.events.end(),
                     [&](auto& a, auto& b) { return s.FrameOf(a) < s.FrameOf(b); });
    return s;
}

// Opened as binary so that Parse gets the bytes unchanged. The path is passed on to name the
// script in its messages.
std::optional<InputScript> InputScript::Load(const std::string& path, std::string& error) {
    std::ifstream in(path, std::ios::binary);
    if (!in) {
        error = "input script " + path + ": cannot be read";
        return std::nullopt;
    }
    std::stringstream ss;
    ss << in.rdbuf();
    return Parse(ss.str(), path, error);
}

std::string InputScript::ToJson() const {
    Json doc;
    doc["frameTime"] = frameTime;
    if (screen) doc["screen"] = {screen->first, screen->second};
    if (seed) doc["seed"] = *seed;
    doc["events"] = Json::array();
    for (auto& e : events) {
        // Times are cut to microseconds. That moves one by at most 0.0000005 s, or 0.005 of the
        // shortest frame Parse allows, so an event on a frame's exact time keeps its frame.
        Json j{{"t", std::round(e.t * 1e6) / 1e6}, {"type", TypeName(e.type)}};
        if (e.at) {
            j["x"] = e.at->x;
            j["y"] = e.at->y;
        }
        // The fields written per type mirror the ones Parse demands. A new type with a field of
        // its own needs a line here and a case there, or its saved script will not load.
        if (e.type == InputEvent::Type::Move) j["dx"] = e.dx;
        if (e.type == InputEvent::Type::Click) j["target"] = e.target;
        if (e.type == InputEvent::Type::KeyDown || e.type == InputEvent::Type::KeyUp)
            j["key"] = e.target;
        if (e.type == InputEvent::Type::Stick) j["x"] = e.x;
        if (e.type == InputEvent::Type::Scroll) j["notches"] = e.x;
        doc["events"].push_back(j);
    }
    return doc.dump(1);
}

bool InputRecorder::Save(const std::string& path, std::string& error) const {
    // On failure error first receives the writer's reason, and the line below puts "the recording:
    // " in front of it.
    if (!WriteFileAtomically(path, script_.ToJson() + "\n", &error)) {
        error = "the recording: " + error;
        return false;
    }
    return true;
}

// Gives nullopt both when no object has the name and when the object found has no UIRect. It can
// also change the view, because it scrolls the object's list.
std::optional<Vector2> ScreenCentreOf(const std::string& name) {
    GameObject* go = GameObject::Find(name);
    if (!go) return std::nullopt;
    auto* rect = go->GetComponent<UIRect>();
    if (!rect) return std::nullopt;
    // As a player would, scroll to it first.
    if (ScrollRect* scroll = ScrollRect::Around(*go)) scroll->BringIntoView(*go);
    // Read after the scrolling, which can move the object; a centre taken earlier could miss it.
    return Canvas::ReferenceToScreen(rect->ReferenceCentre());
}

InputScriptPlayer::InputScriptPlayer(InputScript script) : script_(std::move(script)) {}

// Expects frame numbers that do not go back. Events that became due since the last call are played
// too, so a skipped number delays them but loses none.
void InputScriptPlayer::BeforeFrame(World& world, int frame) {
    // Releases left from earlier clicks go first, so a new press in this frame is queued after the
    // old one has ended. erase returns the next element, hence no ++it in that branch.
    for (auto it = pendingReleases_.begin(); it != pendingReleases_.end();) {
        if (it->first <= frame) {
            Input::QueueRelease(it->second);
            it = pendingReleases_.erase(it);
        } else {
            ++it;
        }
    }
    Vector2 centre(Screen::width * 0.5f, Screen::height * 0.5f);
    // Relies on the sorting by frame: the first event in the future ends the loop. next_ moves on
    // before the event is handled, so each is played once.
    while (next_ < script_.events.size() && script_.FrameOf(script_.events[next_]) <= frame) {
        const InputEvent& e = script_.events[next_++];
        switch (e.type) {
            case InputEvent::Type::Press:
                Input::QueuePress(e.at.value_or(centre));
                break;
            case InputEvent::Type::Release:
                Input::QueueRelease(e.at.value_or(centre));
                break;
            case InputEvent::Type::Move:
                Input::QueueMoveBy(e.dx, 0);
                break;
            case InputEvent::Type::Scroll:
                Input::QueueScroll(e.x);
                break;
            case InputEvent::Type::Click:
                if (auto at = ScreenCentreOf(e.target)) {
                    Input::QueuePress(*at);
                    // A click is held for one frame: pressed in frame 10, it is released in frame
                    // 11 at the same spot, even if the object has moved by then. The pass over
                    // pendingReleases_ above has already run, so the release cannot go out in this
                    // call.
                    pendingReleases_.push_back({frame + 1, *at});
                } else {
                    // The script carries on after a missing target, with neither a press nor a
                    // release queued.
                    Log::Warning("input script: click target \"" + e.target +
                                 "\" is not an active UI object at t=" + std::to_string(e.t));
                }
                break;
            case InputEvent::Type::Pause:
                // Acts on the world at once, while presses, moves and keys are queued through
                // Input.
                world.ApplicationPause(true);
                break;
            case InputEvent::Type::Resume:
                world.ApplicationPause(false);
                break;
            case InputEvent::Type::Quit:
                // Only sets the flag; other events due in this frame are still played.
                quit_ = true;
                break;
            case InputEvent::Type::KeyDown:
                Input::QueueKey(e.target, true);
                break;
            case InputEvent::Type::KeyUp:
                Input::QueueKey(e.target, false);
                break;
            case InputEvent::Type::Stick:
                Input::QueueStick(e.x);
                break;
            case InputEvent::Type::FocusLost:
                SdlInput::SetFocused(world, false);
                break;
            case InputEvent::Type::FocusGained:
                SdlInput::SetFocused(world, true);
                break;
            case InputEvent::Type::Minimise:
                SdlInput::SetMinimised(world, true);
                break;
            case InputEvent::Type::Restore:
                SdlInput::SetMinimised(world, false);
                break;
            case InputEvent::Type::PadRemoved:
                Input::QueuePadLost();
                break;
        }
    }
}

}  // namespace vt
