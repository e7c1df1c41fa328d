#pragma once
// Backend only: draws the 3D scene of a world (meshes batched by mesh and material and drawn
// instanced, then particles as camera-facing quads) with the main camera.
#include <cstdint>
#include <memory>
#include <unordered_map>
#include <vector>

#include "platform/math/Math.h"

namespace vt {
class World;
class GameObject;
struct Mesh;
struct Material;
}  // namespace vt

namespace vt::gl {

struct FrameStats {
    int drawCalls = 0;
    int instances = 0;
    int particles = 0;
};

class SceneRenderer {
public:
    SceneRenderer();
    ~SceneRenderer();
    SceneRenderer(const SceneRenderer&) = delete;
    bool Init();
    // Draws the scene in rows [rowFirst, rowEnd) from the top (the rest is covered).
    void Draw(World& world, int width, int height, int rowFirst, int rowEnd);
    const FrameStats& stats() const { return stats_; }

private:
    struct Impl;
    std::unique_ptr<Impl> impl_;
    FrameStats stats_;
};

}  // namespace vt::gl
