#pragma once
// An input script for the game binary, built event by event: times are seconds on the run's
// own clock (frames of the script's frame time), as the game's replay format has them.
#include <cstdint>
#include <nlohmann/json.hpp>
#include <string>

namespace vt::e2e {

class Script {
public:
    // Seed 7 is the herd every timing in these tests was found with.
    static constexpr uint64_t kSeed = 7;

    explicit Script(uint64_t seed = kSeed);
    // A script kept in a file, as the game reads it.
    static Script FromFile(const std::string& path);

    Script& Click(double t, const std::string& target);
    Script& Press(double t);
    Script& Press(double t, float x, float y);
    Script& Release(double t);
    Script& Release(double t, float x, float y);
    Script& Move(double t, float dx);
    Script& Pause(double t);   // the application goes to the background
    Script& Resume(double t);  // and comes back
    Script& Quit(double t);
    // A key or pad button by the name input scripts use ("space", "escape", "pad_south"...).
    Script& KeyDown(double t, const std::string& key);
    Script& KeyUp(double t, const std::string& key);
    Script& Stick(double t, float x);
    Script& FocusLost(double t);
    Script& FocusGained(double t);
    Script& Minimise(double t);
    Script& Restore(double t);
    Script& PadRemoved(double t);  // the pad in use is unplugged
    Script& Screen(int width, int height);

    // A copy that quits at t: the dump then shows the run as it stood at t.
    Script QuitAt(double t) const;

    const nlohmann::json& json() const { return doc_; }
    std::string Text() const { return doc_.dump(1); }

private:
    Script& Event(double t, const std::string& type,
                  nlohmann::json extra = nlohmann::json::object());

    nlohmann::json doc_;
};

}  // namespace vt::e2e
