#pragma once
// Wires a window or a headless run to the engine: device backends, engine systems, scene 0
// and the frame loop. Every way a run ends is a quit (every OnApplicationQuit runs).
#include <functional>
#include <memory>
#include <vector>

#include "platform/app/AppOptions.h"
#include "platform/core/DumpValue.h"

namespace vt {

class World;

// Something that plays like a player each frame (the autopilot).
class FrameDriver {
public:
    virtual ~FrameDriver() = default;
    virtual void BeforeFrame(World& world, int frame) = 0;
    virtual bool finished() const { return false; }
    virtual void Report(DumpValue&) const {}
};

struct GameHooks {
    std::function<void(World&)> registerScenes;          // at least scene 0
    std::function<void(World&, DumpValue&)> dumpExtras;  // game state for the dump
    std::function<std::unique_ptr<FrameDriver>(const AppOptions&)> makeAutopilot;
    // The window's icon at `size` x `size`: RGBA rows, top to bottom.
    std::function<std::vector<unsigned char>(int size)> windowIcon;
    // After each drawn frame: work that can wait for spare time (pictures not shown yet).
    std::function<void()> afterDrawnFrame;
};

int RunApp(const AppOptions& options, const GameHooks& hooks);

}  // namespace vt
