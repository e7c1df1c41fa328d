#pragma once
// Timed player input for headless runs: presses, releases, horizontal moves, clicks on UI
// objects by name, keys and pad buttons, the pad's stick, the pad unplugged, the window's focus
// and minimising, and the application's pause, resume and quit. JSON, described in
// docs/SCRIPTING.md; a run replays the same every time.
#include <optional>
#include <string>
#include <vector>

#include "platform/input/InputEvent.h"
#include "platform/math/Math.h"

namespace vt {

class World;

struct InputScript {
    double frameTime = 1.0 / 60;
    std::optional<std::pair<int, int>> screen;
    std::optional<uint64_t> seed;
    std::vector<InputEvent> events;  // in the order they apply

    int FrameOf(const InputEvent& e) const;
    int LastFrame() const;

    // On failure, `error` names the file, the event and the problem.
    static std::optional<InputScript> Parse(const std::string& json, const std::string& source,
                                            std::string& error);
    static std::optional<InputScript> Load(const std::string& path, std::string& error);
    std::string ToJson() const;
};

// Feeds a script to the engine's input frame by frame.
class InputScriptPlayer {
public:
    explicit InputScriptPlayer(InputScript script);
    // Queues the input of `frame` (0 for the first frame); application events go to `world`.
    void BeforeFrame(World& world, int frame);
    bool quitReached() const { return quit_; }
    const InputScript& script() const { return script_; }

private:
    InputScript script_;
    size_t next_ = 0;
    std::vector<std::pair<int, Vector2>> pendingReleases_;  // second half of clicks
    bool quit_ = false;
};

// Turns what the player did into a script (press and release with their place, moves).
class InputRecorder {
public:
    explicit InputRecorder(double frameTime) { script_.frameTime = frameTime; }
    void Add(InputEvent e) { script_.events.push_back(std::move(e)); }
    InputScript& script() { return script_; }
    bool Save(const std::string& path, std::string& error) const;

private:
    InputScript script_;
};

// The screen position of a UI object's centre, if it is active (scrolled into view first).
std::optional<Vector2> ScreenCentreOf(const std::string& uiObjectName);

}  // namespace vt
