/*
 * Saves drawing by keeping a finished picture in a texture and copying it back, whole or in part,
 * when a frame would repeat it. Start compares the frame's keys with those of the kept picture and
 * names what can be reused; Finish, called after a frame was drawn, decides whether to keep it.
 * Keys move through three stages: current, last drawn and kept. The GL context must be current
 * throughout, for destruction too.
 */
#include "platform/render/backend/FrameCache.h"

namespace vt::gl {

namespace {

// One full-screen triangle that reads the kept picture pixel for pixel.
const char* kCopyVS = R"(
void main() {
    vec2 p = vec2(float((gl_VertexID << 1) & 2), float(gl_VertexID & 2)) * 2.0 - 1.0;
    gl_Position = vec4(p, 0.0, 1.0);
}
)";

const char* kCopyFS = R"(
uniform sampler2D uPicture;
out vec4 fragColor;
void main() {
    fragColor = texelFetch(uPicture, ivec2(gl_FragCoord.xy), 0);
}
)";

}  // namespace

FrameCache::~FrameCache() {
    if (!program_) return;
    const Api& gl = Get();
    gl.DeleteFramebuffers(1, &framebuffer_);
    gl.DeleteTextures(1, &texture_);
    gl.DeleteVertexArrays(1, &vao_);
    gl.DeleteProgram(program_);
}

// Builds the GL objects on first need. A nonzero program_ stands for all of them, which the
// destructor relies on as well.
bool FrameCache::Ready() {
    if (program_) return true;
    program_ = BuildProgram(kCopyVS, kCopyFS, "frame copy");
    if (!program_) return false;
    const Api& gl = Get();
    gl.GenVertexArrays(1, &vao_);
    gl.GenTextures(1, &texture_);
    gl.GenFramebuffers(1, &framebuffer_);
    return true;
}

// Copies `rows` rows from `y`, counted from the bottom as GL does. The scissor box limits the
// triangle, and depth, blending and culling are off so that the kept pixels replace what is there.
void FrameCache::Copy(int y, int rows) {
    if (rows <= 0) return;
    const Api& gl = Get();
    gl.Viewport(0, 0, width_, height_);
    gl.Enable(GL_SCISSOR_TEST);
    gl.Scissor(0, y, width_, rows);
    gl.Disable(GL_DEPTH_TEST);
    gl.Disable(GL_BLEND);
    gl.Disable(GL_CULL_FACE);
    gl.UseProgram(program_);
    gl.ActiveTexture(GL_TEXTURE0);
    gl.BindTexture(GL_TEXTURE_2D, texture_);
    gl.BindVertexArray(vao_);
    gl.DrawArrays(GL_TRIANGLES, 0, 3);
    gl.BindVertexArray(0);
    gl.Disable(GL_SCISSOR_TEST);
}

FrameCache::Use FrameCache::Start(std::string& sceneKey, std::string& uiKey, int width, int height,
                                  int rowFirst, int rowEnd) {
    // Swapped, not copied: the keys hold every instance and vertex of the frame.
    scene_.swap(sceneKey);
    ui_.swap(uiKey);
    width_ = width;
    height_ = height;
    rowFirst_ = rowFirst;
    rowEnd_ = rowEnd;
    // Changed UI rules out any reuse, since it may lie anywhere in the picture.
    if (!kept_ || ui_ != keptUi_) return Use::None;
    if (scene_ == keptScene_) {
        Copy(0, height_);
        return Use::All;
    }
    return rowFirst_ > 0 || rowEnd_ < height_ ? Use::OutsideBand : Use::None;
}

// The band is counted from the top, the copy from the bottom. With height 960 and band 100 to 400,
// it copies rows 860 to 960 and 0 to 560.
void FrameCache::CopyOutsideBand() {
    Copy(height_ - rowFirst_, rowFirst_);
    Copy(0, height_ - rowEnd_);
}

// A still picture is drawn twice before it is kept: the second frame equals the last one and is
// captured, and the third is copied by Start.
void FrameCache::Finish() {
    const bool uiSame = ui_ == lastUi_, sceneSame = scene_ == lastScene_;
    const bool partial = rowFirst_ > 0 || rowEnd_ < height_;
    const bool have = kept_ && ui_ == keptUi_;
    // Kept when it will serve the next frame: a still picture, or UI that stays over a moving
    // scene's band (a full-screen scene that moves gains nothing from a copy).
    const bool keep = uiSame && (sceneSame || (partial && !have));
    lastScene_.swap(scene_);
    lastUi_.swap(ui_);
    if (!keep) {
        // A kept picture whose UI still matches stays useful for the rows outside the band;
        // otherwise it is dropped.
        if (!have) kept_ = false;
        return;
    }
    if (width_ <= 0 || height_ <= 0 || !Ready()) return;
    const Api& gl = Get();
    gl.BindTexture(GL_TEXTURE_2D, texture_);
    // Allocated anew at each capture, so the texture follows the window's size.
    gl.TexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, width_, height_, 0, GL_RGBA, GL_UNSIGNED_BYTE,
                  nullptr);
    gl.TexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
    gl.TexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_NEAREST);
    gl.BindFramebuffer(GL_DRAW_FRAMEBUFFER, framebuffer_);
    gl.FramebufferTexture2D(GL_DRAW_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, texture_, 0);
    gl.BlitFramebuffer(0, 0, width_, height_, 0, 0, width_, height_, GL_COLOR_BUFFER_BIT,
                       GL_NEAREST);
    gl.BindFramebuffer(GL_DRAW_FRAMEBUFFER, 0);
    // If the capture failed, the next Start finds nothing kept and the frame is drawn in full.
    kept_ = gl.GetError() == GL_NO_ERROR;
    keptScene_ = lastScene_;
    keptUi_ = lastUi_;
}

}  // namespace vt::gl
