/*
 * Builds a replay script as one JSON document holding settings and an event list. The public event
 * calls all go through Event, which appends one object and returns the script so that calls chain.
 * Events stay in call order and are not sorted by time: a click at 0.3 added after a release at
 * 3.0 comes later in the list.
 */
#include "Script.h"

#include <fstream>

namespace vt::e2e {

Script::Script(uint64_t seed) {
    doc_ = {{"frameTime", 1.0 / 60}, {"seed", seed}, {"events", nlohmann::json::array()}};
}

Script Script::FromFile(const std::string& path) {
    Script s;
    std::ifstream in(path);
    // With exceptions off, a missing or malformed file gives a discarded value in place of the
    // constructor's defaults, so check json().is_object() before adding events.
    s.doc_ = nlohmann::json::parse(in, nullptr, false);
    return s;
}

Script& Script::Event(double t, const std::string& type, nlohmann::json extra) {
    // Set last, so these win over the same keys in extra.
    extra["t"] = t;
    extra["type"] = type;
    doc_["events"].push_back(std::move(extra));
    return *this;
}

Script& Script::Click(double t, const std::string& target) {
    return Event(t, "click", {{"target", target}});
}
Script& Script::Press(double t) { return Event(t, "press"); }
Script& Script::Press(double t, float x, float y) {
    return Event(t, "press", {{"x", x}, {"y", y}});
}
Script& Script::Release(double t) { return Event(t, "release"); }
Script& Script::Release(double t, float x, float y) {
    return Event(t, "release", {{"x", x}, {"y", y}});
}
Script& Script::Move(double t, float dx) { return Event(t, "move", {{"dx", dx}}); }
Script& Script::Pause(double t) { return Event(t, "pause"); }
Script& Script::Resume(double t) { return Event(t, "resume"); }
Script& Script::Quit(double t) { return Event(t, "quit"); }
Script& Script::KeyDown(double t, const std::string& key) {
    return Event(t, "keydown", {{"key", key}});
}
Script& Script::KeyUp(double t, const std::string& key) {
    return Event(t, "keyup", {{"key", key}});
}
Script& Script::Stick(double t, float x) { return Event(t, "stick", {{"x", x}}); }
Script& Script::FocusLost(double t) { return Event(t, "focuslost"); }
Script& Script::FocusGained(double t) { return Event(t, "focusgained"); }
Script& Script::Minimise(double t) { return Event(t, "minimise"); }
Script& Script::Restore(double t) { return Event(t, "restore"); }
Script& Script::PadRemoved(double t) { return Event(t, "padremoved"); }

Script& Script::Screen(int width, int height) {
    doc_["screen"] = {width, height};
    return *this;
}

Script Script::QuitAt(double t) const {
    // Works on a copy, so one base script can be quit at several times.
    Script copy = *this;
    copy.Quit(t);
    return copy;
}

}  // namespace vt::e2e
