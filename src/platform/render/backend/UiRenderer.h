#pragma once
// Backend only: draws every canvas over the scene, images as tinted quads and texts through
// SDL_ttf, in the UI's depth-first order. A frame is collected before the scene is drawn, so
// that the scene can leave out the rows that opaque UI covers.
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
    // Gathers the frame's quads; leaves out those that a later opaque quad wholly covers.
    void Collect(World& world, int width, int height);
    // Rows [first, end) from the top that no opaque full-width quad covers: all the scene shows.
    struct Rows {
        int first, end;
    };
    Rows SceneRows() const;
    // Draws what Collect gathered over the scene.
    void Draw();
    int drawCalls() const;
    int quads() const;  // drawn in the last frame

private:
    struct Impl;
    std::unique_ptr<Impl> impl_;
};

}  // namespace vt::gl
