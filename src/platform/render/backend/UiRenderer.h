#pragma once
// Backend only: draws every canvas over the scene, images as tinted quads and texts through
// SDL_ttf, in the UI's depth-first order.
#include <memory>

namespace vt {
class World;
}

namespace vt::gl {

class UiRenderer {
public:
    UiRenderer();
    ~UiRenderer();
    UiRenderer(const UiRenderer&) = delete;
    bool Init();
    void Draw(World& world, int width, int height);
    int drawCalls() const;

private:
    struct Impl;
    std::unique_ptr<Impl> impl_;
};

}  // namespace vt::gl
