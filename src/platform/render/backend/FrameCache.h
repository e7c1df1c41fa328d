#pragma once
// Backend only: keeps the last picture while what goes into it does not change, so that a
// menu over a stopped scene is one copy instead of the scene and every UI layer, and the rows
// that opaque UI covers (the shop) are copied while only the scene's rows move. A frame is
// described by two keys, the bytes of all that is drawn: the scene's (camera, meshes and their
// poses, materials, particles) and the UI's (quads, textures, the screen's size).
#include <string>

#include "platform/render/backend/GlApi.h"

namespace vt::gl {

class FrameCache {
public:
    enum class Use {
        None,        // draw the whole frame
        All,         // the kept picture was shown: nothing to draw
        OutsideBand  // the kept rows outside the scene's band were copied: draw only in the band
    };
    FrameCache() = default;
    ~FrameCache();
    FrameCache(const FrameCache&) = delete;
    // Before a frame: what of the kept picture serves it. The band is the scene's rows
    // [rowFirst, rowEnd) from the top; outside it opaque UI covers the scene. The keys are
    // taken, and the strings given back hold old keys' buffers, to be cleared and filled again.
    Use Start(std::string& sceneKey, std::string& uiKey, int width, int height, int rowFirst,
              int rowEnd);
    // After Start said OutsideBand and the scene was drawn: the kept rows outside the band.
    void CopyOutsideBand();
    // After the frame was drawn: keeps it when its keys repeat the frame before's.
    void Finish();

private:
    bool Ready();
    void Copy(int y, int rows);  // GL rows from the bottom
    std::string scene_, ui_, lastScene_, lastUi_, keptScene_, keptUi_;
    bool kept_ = false;
    int width_ = 0, height_ = 0, rowFirst_ = 0, rowEnd_ = 0;
    GLuint texture_ = 0, framebuffer_ = 0, program_ = 0, vao_ = 0;
};

}  // namespace vt::gl
