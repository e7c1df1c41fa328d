#pragma once
// Backend only: draws every canvas over the scene, images as tinted quads and texts through
// SDL_ttf, in the UI's depth-first order. A frame is collected before the scene is drawn, so
// that the scene can leave out the rows that opaque UI covers.
#include <memory>
#include <string>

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
    // Appends the bytes of all that the gathered quads draw: equal bytes, equal pictures.
    void AppendKey(std::string& key) const;
    // Finds where the large quads that were also drawn last frame give rows of one colour,
    // which Draw then draws untextured, to the same bytes. Reads a new quad back once, after
    // drawing it into the window: call it before the scene is drawn.
    void FindFlatParts();
    // Draws what Collect gathered over the scene, in the rows given (from the top).
    void Draw(Rows rows);
    int drawCalls() const;
    int quads() const;       // drawn in the last frame
    int flatPixels() const;  // drawn untextured in the last frame

private:
    struct Impl;
    std::unique_ptr<Impl> impl_;
};

}  // namespace vt::gl
