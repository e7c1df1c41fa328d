#include "platform/render/backend/UiRenderer.h"

#include <SDL.h>
#include <SDL_ttf.h>

#include <algorithm>
#include <cmath>
#include <map>
#include <string>
#include <tuple>
#include <unordered_map>
#include <unordered_set>
#include <vector>

#include "platform/core/GameObject.h"
#include "platform/core/Log.h"
#include "platform/core/World.h"
#include "platform/input/Input.h"
#include "platform/render/backend/FlatParts.h"
#include "platform/render/backend/GlApi.h"
#include "platform/render/backend/TextFit.h"
#include "platform/ui/Ui.h"

namespace vt::gl {

namespace {

// Positions arrive in pixels with y growing downwards and are mapped to clip space. On an 800 by
// 600 screen, pixel (200, 150) becomes (-0.5, 0.5): a quarter in from the left and from the top.
const char* kUiVS = R"(
layout(location = 0) in vec2 aPos;
layout(location = 1) in vec2 aUv;
layout(location = 2) in vec4 aColor;
uniform vec2 uScreen;
out vec2 vUv;
out vec4 vColor;
void main() {
    vUv = aUv;
    vColor = aColor;
    gl_Position = vec4(aPos.x / uScreen.x * 2.0 - 1.0, 1.0 - aPos.y / uScreen.y * 2.0, 0.0, 1.0);
}
)";

const char* kUiFS = R"(
in vec2 vUv;
in vec4 vColor;
uniform sampler2D uTex;
out vec4 fragColor;
void main() {
    fragColor = texture(uTex, vUv) * vColor;
}
)";

// The flat parts of a quad: its colour there is given, no picture to look up.
const char* kFlatFS = R"(
in vec2 vUv;
in vec4 vColor;
out vec4 fragColor;
void main() {
    fragColor = vColor;
}
)";

constexpr int kTextKeepFrames = 90;          // text textures unused this long are dropped
constexpr float kFlatMinPixels = 256 * 256;  // smaller quads are drawn whole
constexpr int kProbesPerFrame = 1;           // each reads pixels back, so the GL waits
constexpr size_t kFlatsKept = 64;            // quads whose flat parts are remembered

// Eight floats in this order, 32 bytes; the attribute offsets given in Init (0, 8 and 16 bytes)
// depend on it.
struct UiVertex {
    float x, y, u, v;
    float r, g, b, a;
};

struct Texture {
    GLuint id = 0;
    int width = 0, height = 0;
    const unsigned char* data = nullptr;  // sprites: the pixels last uploaded
    bool opaque = false;                  // every pixel's alpha is 1
    int lastFrame = 0;
    int upload = 0;  // which upload made it: GL names come back, this does not
};

int gUploads = 0;  // textures made so far: a frame that made one is a new picture

// The UI's blend: straight alpha over what is there.
void BlendOver(const Api& gl) {
    gl.BlendFuncSeparate(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
}

// Leaves the new texture bound.
GLuint Upload(const unsigned char* pixels, int w, int h, GLint internalFormat = GL_RGBA8,
              GLenum format = GL_RGBA) {
    const Api& gl = Get();
    GLuint t = 0;
    ++gUploads;  // read back by the caller as the texture's upload number
    gl.GenTextures(1, &t);
    gl.BindTexture(GL_TEXTURE_2D, t);
    gl.PixelStorei(GL_UNPACK_ALIGNMENT, 1);
    gl.TexImage2D(GL_TEXTURE_2D, 0, internalFormat, w, h, 0, format, GL_UNSIGNED_BYTE, pixels);
    gl.TexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
    gl.TexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    gl.TexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
    gl.TexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
    return t;
}

// A text's pixels are white with the glyphs' coverage as alpha: one byte a pixel, read back
// as (1, 1, 1, coverage), draws the same as the four bytes and keeps a quarter of them.
GLuint UploadCoverage(const std::vector<unsigned char>& coverage, int w, int h) {
#ifdef __EMSCRIPTEN__
    // WebGL 2 has no texture swizzles.
    std::vector<unsigned char> rgba(coverage.size() * 4, 255);
    // The colour bytes are already 255 from the fill, so only each fourth byte is written.
    for (size_t i = 0; i < coverage.size(); ++i) rgba[i * 4 + 3] = coverage[i];
    return Upload(rgba.data(), w, h);
#else
    const Api& gl = Get();
    const GLuint t = Upload(coverage.data(), w, h, GL_R8, GL_RED);
    // These act on the texture Upload has just left bound. Red, green and blue read as 1 and alpha
    // reads the stored byte, so the fragment shader treats texts and sprites alike.
    gl.TexParameteri(GL_TEXTURE_2D, GL_TEXTURE_SWIZZLE_R, GL_ONE);
    gl.TexParameteri(GL_TEXTURE_2D, GL_TEXTURE_SWIZZLE_G, GL_ONE);
    gl.TexParameteri(GL_TEXTURE_2D, GL_TEXTURE_SWIZZLE_B, GL_ONE);
    gl.TexParameteri(GL_TEXTURE_2D, GL_TEXTURE_SWIZZLE_A, GL_RED);
    return t;
#endif
}

}  // namespace

struct UiRenderer::Impl {
    GLuint program = 0, flatProgram = 0, vao = 0, vbo = 0;
    GLint uScreen = -1, uTex = -1, uFlatScreen = -1;
    Texture white;
    FontBook fonts;
    std::unordered_map<const Sprite*, Texture> sprites;
    std::map<std::tuple<std::string, int, bool>, Texture> texts;
    // The frame's quads, uploaded once when the frame is drawn: writing the buffer again
    // while earlier calls of the frame read it makes llvmpipe finish them first.
    std::vector<UiVertex> batch;
    // Each quad of the batch (six vertices): its texture, and its box when it hides what is
    // under it (axis-aligned, opaque texture, opaque colour).
    struct QuadInfo {
        GLuint texture;
        int upload;   // the texture's upload number
        bool square;  // not turned
        bool opaque;
        Vector2 lo, hi;
    };
    std::vector<QuadInfo> quads;
    // Large still quads, known by their texture, vertices and the screen size, and their
    // flat parts (none: drawn whole). A quad is read back in its second frame, so that a
    // moving one never is.
    struct Flat {
        bool found = false;
        FlatParts parts;
        int lastFrame = 0;
    };
    std::unordered_map<std::string, Flat> flats;
    std::unordered_set<std::string> seenBefore;  // large quads of the last frame
    std::vector<const Flat*> quadFlats;          // this frame's, quad by quad
    int flatPixels = 0;
    struct Run {
        GLuint texture;
        GLsizei first, count;
    };
    std::vector<Run> runs;
    UiRenderer::Rows sceneRows{0, 0};
    UiRenderer::Rows band{0, 0};  // the rows being drawn, from the top
    int frame = 0, drawCalls = 0, quadsDrawn = 0;
    int width = 0, height = 0;
    const Button *hover = nullptr, *held = nullptr, *focus = nullptr;  // this frame's looks
    // The scroll views' windows around what is being drawn, in screen pixels.
    bool clipped = false;
    Vector2 clipLo{0, 0}, clipHi{0, 0};

    ~Impl() {
        const Api& gl = Get();
        if (program) {
            for (auto& [_, t] : sprites) gl.DeleteTextures(1, &t.id);
            for (auto& [_, t] : texts) gl.DeleteTextures(1, &t.id);
            gl.DeleteTextures(1, &white.id);
            gl.DeleteBuffers(1, &vbo);
            gl.DeleteVertexArrays(1, &vao);
            gl.DeleteProgram(program);
            gl.DeleteProgram(flatProgram);
        }
    }

    const Texture* SpriteTexture(Sprite& s) {
        if (s.width <= 0 || s.height <= 0) return nullptr;
        Texture& t = sprites[&s];
        bool replaced =
            !s.rgba.empty() && t.data != s.rgba.data();  // new pixels in the same sprite
        if (t.id && (t.width != s.width || t.height != s.height || replaced)) {
            Get().DeleteTextures(1, &t.id);
            t.id = 0;
        }
        if (!t.id) {
            if (s.Pixels().size() < size_t(s.width) * s.height * 4) return nullptr;
            t.id = Upload(s.rgba.data(), s.width, s.height);
            t.upload = gUploads;
            t.opaque = true;
            for (size_t i = 3; i < s.rgba.size() && t.opaque; i += 4) t.opaque = s.rgba[i] == 255;
            t.width = s.width;
            t.height = s.height;
            t.data = s.rgba.data();
            if (!s.packed.empty() || s.paint) {
                s.ReleasePixels();  // on the GPU now, and packed or painted for another context
                t.data = nullptr;
            }
        }
        t.lastFrame = frame;
        return &t;
    }

    const Texture* TextTexture(const std::string& text, int px, bool bold) {
        auto key = std::make_tuple(text, px, bold);
        auto it = texts.find(key);
        if (it != texts.end()) {
            it->second.lastFrame = frame;
            return &it->second;
        }
        TTF_Font* font = fonts.Font(px, bold);
        if (!font) return nullptr;
        // Rendered white over see-through white (SDL_ttf fills the surface with the text's
        // colour), so only the coverage is kept; the text's colour tints it when drawn.
        SDL_Surface* s =
            TTF_RenderUTF8_Blended_Wrapped(font, text.c_str(), SDL_Color{255, 255, 255, 255}, 0);
        if (!s) return nullptr;
        SDL_Surface* rgba = SDL_ConvertSurfaceFormat(s, SDL_PIXELFORMAT_ABGR8888, 0);
        SDL_FreeSurface(s);
        if (!rgba) return nullptr;
        std::vector<unsigned char> coverage(size_t(rgba->w) * rgba->h);
        for (int y = 0; y < rgba->h; ++y) {
            const unsigned char* row =
                static_cast<unsigned char*>(rgba->pixels) + size_t(y) * rgba->pitch;
            for (int x = 0; x < rgba->w; ++x) coverage[size_t(y) * rgba->w + x] = row[x * 4 + 3];
        }
        Texture t;
        t.id = UploadCoverage(coverage, rgba->w, rgba->h);
        t.upload = gUploads;
        t.width = rgba->w;
        t.height = rgba->h;
        t.lastFrame = frame;
        SDL_FreeSurface(rgba);
        return &(texts[key] = t);
    }

    // Drops the quads that a later opaque quad wholly covers (they would be painted over
    // exactly), groups the rest into runs of one texture, and finds the rows the scene shows.
    void Cull() {
        std::vector<const QuadInfo*> covers;  // opaque quads later in the order
        std::vector<bool> hidden(quads.size(), false);
        for (size_t i = quads.size(); i-- > 0;) {
            const QuadInfo& q = quads[i];
            for (const QuadInfo* c : covers)
                if (c->lo.x <= q.lo.x && c->lo.y <= q.lo.y && q.hi.x <= c->hi.x &&
                    q.hi.y <= c->hi.y) {
                    hidden[i] = true;
                    break;
                }
            if (q.opaque && !hidden[i]) covers.push_back(&q);
        }
        // The kept quads move down over the dropped ones, in place.
        size_t kept = 0;
        runs.clear();
        for (size_t i = 0; i < quads.size(); ++i) {
            if (hidden[i]) continue;
            if (runs.empty() || runs.back().texture != quads[i].texture)
                runs.push_back({quads[i].texture, GLsizei(kept), 0});
            runs.back().count += 6;
            if (kept != i * 6) std::copy_n(batch.begin() + i * 6, 6, batch.begin() + kept);
            kept += 6;
        }
        batch.resize(kept);
        quadsDrawn = int(batch.size() / 6);

        // Rows wholly inside opaque full-width quads, merged from the top and from the bottom.
        std::vector<std::pair<int, int>> bands;
        for (const QuadInfo* c : covers)
            if (c->lo.x <= 0 && c->hi.x >= float(width))
                bands.push_back({std::max(0, int(std::ceil(c->lo.y))),
                                 std::min(height, int(std::floor(c->hi.y)))});
        std::sort(bands.begin(), bands.end());
        sceneRows = {0, height};
        for (const auto& [a, b] : bands)
            if (a <= sceneRows.first) sceneRows.first = std::max(sceneRows.first, b);
        std::sort(bands.begin(), bands.end(), [](auto x, auto y) { return x.second > y.second; });
        for (const auto& [a, b] : bands)
            if (b >= sceneRows.end) sceneRows.end = std::min(sceneRows.end, a);
        if (sceneRows.end < sceneRows.first) sceneRows = {0, 0};
        size_t k = 0;
        for (size_t i = 0; i < quads.size(); ++i)
            if (!hidden[i]) quads[k++] = quads[i];
        quads.resize(k);
    }

    // The key of quad k: what it draws, and on what size of screen.
    std::string FlatKey(size_t k) const {
        const QuadInfo& q = quads[k];
        std::string key(reinterpret_cast<const char*>(&batch[k * 6]), 6 * sizeof(UiVertex));
        const int head[3] = {q.upload, width, height};
        key.append(reinterpret_cast<const char*>(head), sizeof head);
        return key;
    }

    // Draws quad k alone in the window's pixels strictly inside it, blended as always over
    // black and over white, and reads both back, a strip at a time (a full-screen quad read
    // whole would be 8 MB at 1080 x 1920). The blend it is drawn with anyway, so that
    // llvmpipe builds no shader for it.
    bool Probe(size_t k, FlatParts& out) {
        const QuadInfo& q = quads[k];
        const int left = std::max(0, int(std::ceil(q.lo.x)) + 1);
        const int right = std::min(width, int(std::floor(q.hi.x)) - 1);
        const int top = std::max(0, int(std::ceil(q.lo.y)) + 1);
        const int bottom = std::min(height, int(std::floor(q.hi.y)) - 1);
        if (right - left <= 0 || bottom - top <= 0) return false;
        const int w = right - left, h = bottom - top, y = height - bottom;  // GL rows
        const Api& gl = Get();
        gl.Viewport(0, 0, width, height);
        gl.Enable(GL_SCISSOR_TEST);
        gl.Disable(GL_DEPTH_TEST);
        gl.Disable(GL_CULL_FACE);
        gl.UseProgram(program);
        gl.Uniform2f(uScreen, float(width), float(height));
        gl.Uniform1i(uTex, 0);
        gl.ActiveTexture(GL_TEXTURE0);
        gl.BindTexture(GL_TEXTURE_2D, q.texture);
        gl.BindVertexArray(vao);
        gl.BindBuffer(GL_ARRAY_BUFFER, vbo);
        gl.BufferData(GL_ARRAY_BUFFER, GLsizeiptr(6 * sizeof(UiVertex)), &batch[k * 6],
                      GL_STREAM_DRAW);
        gl.PixelStorei(GL_PACK_ALIGNMENT, 1);
        gl.Enable(GL_BLEND);
        BlendOver(gl);
        constexpr int kStrip = 64;
        std::vector<unsigned char> black(size_t(w) * kStrip * 4), white(black.size());
        std::vector<RowRun> runs;
        for (int row = 0; row < h; row += kStrip) {
            const int rows = std::min(kStrip, h - row);
            gl.Scissor(left, y + row, w, rows);
            for (auto* over : {&black, &white}) {
                const float c = over == &black ? 0.0f : 1.0f;
                gl.ClearColor(c, c, c, c);
                gl.Clear(GL_COLOR_BUFFER_BIT);
                gl.DrawArrays(GL_TRIANGLES, 0, 6);
                gl.ReadPixels(left, y + row, w, rows, GL_RGBA, GL_UNSIGNED_BYTE, over->data());
            }
            AppendRowRuns(black.data(), white.data(), w, rows, runs);
        }
        gl.Disable(GL_BLEND);
        gl.Disable(GL_SCISSOR_TEST);
        gl.BindVertexArray(0);
        return gl.GetError() == GL_NO_ERROR &&
               gl::FindFlatParts(runs, left, y, w, width, height, out);
    }

    // Finds this frame's large still quads that have flat parts.
    void FindFlats() {
        std::unordered_set<std::string> seen;
        int probes = 0;
        for (size_t k = 0; k < quads.size(); ++k) {
            const QuadInfo& q = quads[k];
            const Vector2 size = q.hi - q.lo;
            if (!q.square || size.x * size.y < kFlatMinPixels) continue;
            std::string key = FlatKey(k);
            auto it = flats.find(key);
            if (it == flats.end() && seenBefore.count(key) && probes < kProbesPerFrame) {
                ++probes;
                Flat e;
                e.found = Probe(k, e.parts);
                it = flats.emplace(key, std::move(e)).first;
            }
            if (it != flats.end()) {
                it->second.lastFrame = frame;
                if (it->second.found) quadFlats[k] = &it->second;
            }
            seen.insert(std::move(key));
        }
        seenBefore = std::move(seen);
    }

    // The flat parts of each quad that has them, after the quads' own vertices.
    std::vector<GLsizei> AppendFlatParts() {
        std::vector<GLsizei> first(quads.size() + 1, GLsizei(batch.size()));
        for (size_t k = 0; k < quads.size(); ++k) {
            first[k] = GLsizei(batch.size());
            if (!quadFlats[k]) continue;
            for (const FlatParts::Flat& f : quadFlats[k]->parts.flats) {
                if (f.rgba[3] == 0 && f.rgba[0] == 0 && f.rgba[1] == 0 && f.rgba[2] == 0)
                    continue;  // blends to what is under it
                const Vector4 c = Vector4(f.rgba[0], f.rgba[1], f.rgba[2], f.rgba[3]) / 255.0f;
                const FlatParts::Box& p = f.box;
                const float x0 = float(p.x0), x1 = float(p.x1), top = float(height - p.y1),
                            bottom = float(height - p.y0);
                const UiVertex a{x0, top, 0, 0, c.r, c.g, c.b, c.a},
                    b{x1, top, 0, 0, c.r, c.g, c.b, c.a}, d{x1, bottom, 0, 0, c.r, c.g, c.b, c.a},
                    e{x0, bottom, 0, 0, c.r, c.g, c.b, c.a};
                batch.insert(batch.end(), {a, b, d, a, d, e});
            }
            flatPixels += quadFlats[k]->parts.pixels;
        }
        first[quads.size()] = GLsizei(batch.size());
        return first;
    }

    // A scissor box in GL's rows, inside the band being drawn; false when nothing is left.
    bool Clip(const FlatParts::Box& b) const {
        const int lo = std::max(b.y0, height - band.end), hi = std::min(b.y1, height - band.first);
        if (b.x1 <= b.x0 || hi <= lo) return false;
        Get().Scissor(b.x0, lo, b.x1 - b.x0, hi - lo);
        return true;
    }

    // Scissors to the band being drawn, or lets the whole screen through.
    void ClipToBand() const {
        const Api& gl = Get();
        if (band.first <= 0 && band.end >= height) {
            gl.Disable(GL_SCISSOR_TEST);
            return;
        }
        gl.Enable(GL_SCISSOR_TEST);
        gl.Scissor(0, height - band.end, width, std::max(0, band.end - band.first));
    }

    // Quad k: its flat part untextured, then its picture only around it.
    void DrawFlat(size_t k, GLsizei first, GLsizei end) {
        const Api& gl = Get();
        if (end > first) {
            // What the quad adds, premultiplied: the same bytes as its own blend gives.
            gl.BlendFuncSeparate(GL_ONE, GL_ONE_MINUS_SRC_ALPHA, GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
            gl.UseProgram(flatProgram);
            gl.DrawArrays(GL_TRIANGLES, first, end - first);
            gl.UseProgram(program);
            BlendOver(gl);
            ++drawCalls;
        }
        gl.Enable(GL_SCISSOR_TEST);
        gl.BindTexture(GL_TEXTURE_2D, quads[k].texture);
        for (const FlatParts::Box& b : quadFlats[k]->parts.around) {
            if (!Clip(b)) continue;
            gl.DrawArrays(GL_TRIANGLES, GLsizei(k * 6), 6);
            ++drawCalls;
        }
        ClipToBand();
    }

    // One call for each run of quads with the same texture, in the order they were added;
    // a quad with flat parts is drawn on its own.
    void Flush() {
        if (batch.empty()) return;
        const Api& gl = Get();
        const std::vector<GLsizei> flatFirst = AppendFlatParts();
        gl.BindBuffer(GL_ARRAY_BUFFER, vbo);
        gl.BufferData(GL_ARRAY_BUFFER, GLsizeiptr(batch.size() * sizeof(UiVertex)), batch.data(),
                      GL_STREAM_DRAW);
        for (const Run& r : runs) {
            gl.BindTexture(GL_TEXTURE_2D, r.texture);
            GLsizei from = r.first;
            const GLsizei end = r.first + r.count;
            for (GLsizei v = r.first; v < end; v += 6) {
                const size_t k = size_t(v / 6);
                if (!quadFlats[k]) continue;
                if (v > from) {
                    gl.DrawArrays(GL_TRIANGLES, from, v - from);
                    ++drawCalls;
                }
                DrawFlat(k, flatFirst[k], flatFirst[k + 1]);
                gl.BindTexture(GL_TEXTURE_2D, r.texture);
                from = v + 6;
            }
            if (end > from) {
                gl.DrawArrays(GL_TRIANGLES, from, end - from);
                ++drawCalls;
            }
        }
        batch.clear();
        runs.clear();
        quads.clear();
    }

    // A quad, turned by `angle` radians about `pivot` (clockwise on screen for positive).
    void Quad(const Texture& texture, Vector2 lo, Vector2 hi, Vector4 c, float angle = 0,
              Vector2 pivot = {}) {
        if (c.a <= 0.002f) return;
        Vector2 uvLo(0, 0), uvHi(1, 1);
        if (clipped) {
            // A turned quad is kept whole or dropped by its pivot; a square one is cut.
            if (angle != 0) {
                if (glm::any(glm::lessThan(pivot, clipLo)) ||
                    glm::any(glm::greaterThan(pivot, clipHi)))
                    return;
            } else {
                const Vector2 a = glm::max(lo, clipLo), b = glm::min(hi, clipHi);
                if (a.x >= b.x || a.y >= b.y) return;
                const Vector2 span = hi - lo;
                uvLo = (a - lo) / span;
                uvHi = (b - lo) / span;
                lo = a;
                hi = b;
            }
        }
        quads.push_back({texture.id, texture.upload, angle == 0,
                         angle == 0 && c.a >= 1 && texture.opaque, lo, hi});
        const float cs = std::cos(angle), sn = std::sin(angle);
        auto V = [&](float x, float y, float u, float v) {
            Vector2 p(x, y);
            if (angle != 0) {
                const Vector2 d = p - pivot;
                p = pivot + Vector2(d.x * cs - d.y * sn, d.x * sn + d.y * cs);
            }
            return UiVertex{p.x, p.y, u, v, c.r, c.g, c.b, c.a};
        };
        const UiVertex a = V(lo.x, lo.y, uvLo.x, uvLo.y), b = V(hi.x, lo.y, uvHi.x, uvLo.y),
                       d = V(hi.x, hi.y, uvHi.x, uvHi.y), e = V(lo.x, hi.y, uvLo.x, uvHi.y);
        batch.insert(batch.end(), {a, b, d, a, d, e});
    }

    // The keyboard focus: a gold frame just outside the button.
    void Ring(Vector2 centre, Vector2 half) {
        // Eight reference units wide, but at least 3 pixels: a canvas scale of 0.25 would give 2
        // and is raised to 3.
        const float w = std::max(3.0f, 8 * Canvas::Scale());
        const Vector4 gold{1.0f, 0.84f, 0.25f, 0.95f};
        const Vector2 lo = centre - half - w, hi = centre + half + w;
        Quad(white, lo, {hi.x, lo.y + w}, gold);
        Quad(white, {lo.x, hi.y - w}, hi, gold);
        // The side strips stop short of the top and bottom ones, so the slightly see-through gold
        // is not blended twice at the corners.
        Quad(white, {lo.x, lo.y + w}, {lo.x + w, hi.y - w}, gold);
        Quad(white, {hi.x - w, lo.y + w}, {hi.x, hi.y - w}, gold);
    }

    void DrawText(const Text& t, Vector2 centre, Vector2 half, Vector2 scale) {
        // The box in the text's own pixels: a scaled element scales the drawn text too.
        const Vector2 box(scale.x > 0 ? 2 * half.x / scale.x : 0,
                          scale.y > 0 ? 2 * half.y / scale.y : 0);
        const int px = DrawnTextPixels(fonts, t, box);
        const Texture* tex = TextTexture(t.text, px, t.bold);
        if (!tex) return;
        const Vector2 size = Vector2(tex->width, tex->height) * scale;
        float x = centre.x - size.x * 0.5f;
        if (t.align == TextAlign::Left) x = centre.x - half.x;
        if (t.align == TextAlign::Right) x = centre.x + half.x - size.x;
        const Vector2 lo(x, centre.y - size.y * 0.5f);
        // A soft drop shadow keeps light text readable over the bright scene.
        const float off = std::max(1.0f, px * 0.05f);
        Quad(*tex, lo + Vector2(0, off), lo + size + Vector2(0, off),
             {0.05f, 0.05f, 0.1f, t.color.a * 0.35f});
        Quad(*tex, lo, lo + size, t.color);
    }

    void Visit(GameObject& go) {
        if (!go.activeSelf() || go.destroyed()) return;
        auto* rect = go.GetComponent<UIRect>();
        if (rect && rect->enabled) {
            const Vector3 ls = go.transform().lossyScale();
            const Vector2 scale(std::abs(ls.x), std::abs(ls.y));
            const float k = Canvas::Scale();
            const Vector2 centre = Canvas::ReferenceToScreen(rect->ReferenceCentre());
            const Vector2 half = rect->ReferenceSize() * 0.5f * scale * k;
            if (auto* image = go.GetComponent<Image>(); image && image->enabled) {
                Vector4 c = image->color;
                auto* b = go.GetComponent<Button>();
                if (b && !b->interactable) {
                    const float grey = (c.r + c.g + c.b) / 3;
                    c = Vector4(glm::mix(Vector3(c), Vector3(grey), 0.6f) * 0.6f, c.a * 0.85f);
                }
                // Held: darker and a little smaller; under the pointer: lighter.
                Vector2 h = half;
                const bool pressedLook = b && b == held,
                           hoverLook = b && !pressedLook && b == hover;
                if (pressedLook) {
                    c = Vector4(Vector3(c) * 0.78f, c.a);
                    h *= 0.95f;
                } else if (hoverLook) {
                    c = Vector4(glm::min(Vector3(c) * 1.15f + 0.04f, Vector3(1)), c.a);
                }
                const Texture* tex = image->sprite ? SpriteTexture(*image->sprite) : nullptr;
                // Turning about z (counter-clockwise in the game's frame) turns the picture.
                float angle = -go.transform().eulerAngles().z * math::kDeg2Rad;
                if (std::abs(angle) < 1e-4f) angle = 0;
                Quad(tex ? *tex : white, centre - h, centre + h, c, angle, centre);
                // A see-through button (over a picture of its own) shows its looks as a veil.
                if (b && image->color.a < 0.05f && (pressedLook || hoverLook))
                    Quad(white, centre - h, centre + h,
                         pressedLook ? Vector4(0, 0, 0, 0.22f) : Vector4(1, 1, 1, 0.16f));
                if (b && b == focus) Ring(centre, h);
            }
            if (auto* text = go.GetComponent<Text>(); text && text->enabled && !text->text.empty())
                DrawText(*text, centre, half, scale);
            if (auto* scroll = go.GetComponent<ScrollRect>(); scroll && scroll->enabled) {
                const bool was = clipped;
                const Vector2 lo = clipLo, hi = clipHi;
                clipLo = was ? glm::max(lo, centre - half) : centre - half;
                clipHi = was ? glm::min(hi, centre + half) : centre + half;
                clipped = true;
                for (Transform* child : go.transform().children()) Visit(child->gameObject());
                clipped = was;
                clipLo = lo;
                clipHi = hi;
                return;
            }
        }
        for (Transform* child : go.transform().children()) Visit(child->gameObject());
    }

    void Evict() {
        const Api& gl = Get();
        for (auto it = texts.begin(); it != texts.end();) {
            if (frame - it->second.lastFrame > kTextKeepFrames) {
                gl.DeleteTextures(1, &it->second.id);
                it = texts.erase(it);
            } else {
                ++it;
            }
        }
        for (auto it = sprites.begin(); it != sprites.end();) {
            if (frame - it->second.lastFrame > kTextKeepFrames * 20) {
                gl.DeleteTextures(1, &it->second.id);
                it = sprites.erase(it);
            } else {
                ++it;
            }
        }
        // Kept across runs, so that a menu coming back is not read back again: only the
        // longest unused go, past a few screens' worth.
        while (flats.size() > kFlatsKept)
            flats.erase(
                std::min_element(flats.begin(), flats.end(), [](const auto& a, const auto& b) {
                    return a.second.lastFrame < b.second.lastFrame;
                }));
    }
};

UiRenderer::UiRenderer() : impl_(std::make_unique<Impl>()) {}
UiRenderer::~UiRenderer() = default;
int UiRenderer::drawCalls() const { return impl_->drawCalls; }
int UiRenderer::quads() const { return impl_->quadsDrawn; }
int UiRenderer::flatPixels() const { return impl_->flatPixels; }

bool UiRenderer::Init() {
    Impl& d = *impl_;
    const Api& gl = Get();
    d.program = BuildProgram(kUiVS, kUiFS, "ui");
    d.flatProgram = BuildProgram(kUiVS, kFlatFS, "ui flat parts");
    if (!d.program || !d.flatProgram) return false;
    d.uScreen = gl.GetUniformLocation(d.program, "uScreen");
    d.uTex = gl.GetUniformLocation(d.program, "uTex");
    d.uFlatScreen = gl.GetUniformLocation(d.flatProgram, "uScreen");
    gl.GenVertexArrays(1, &d.vao);
    gl.GenBuffers(1, &d.vbo);
    gl.BindVertexArray(d.vao);
    gl.BindBuffer(GL_ARRAY_BUFFER, d.vbo);
    gl.EnableVertexAttribArray(0);
    gl.VertexAttribPointer(0, 2, GL_FLOAT, GL_FALSE, sizeof(UiVertex), nullptr);
    gl.EnableVertexAttribArray(1);
    gl.VertexAttribPointer(1, 2, GL_FLOAT, GL_FALSE, sizeof(UiVertex),
                           reinterpret_cast<void*>(2 * sizeof(float)));
    gl.EnableVertexAttribArray(2);
    gl.VertexAttribPointer(2, 4, GL_FLOAT, GL_FALSE, sizeof(UiVertex),
                           reinterpret_cast<void*>(4 * sizeof(float)));
    gl.BindVertexArray(0);
    const unsigned char whitePixel[4] = {255, 255, 255, 255};
    d.white.id = Upload(whitePixel, 1, 1);
    d.white.upload = gUploads;
    d.white.opaque = true;
    return true;
}

void UiRenderer::Collect(World& world, int width, int height) {
    Impl& d = *impl_;
    d.batch.clear();
    d.quads.clear();
    d.runs.clear();
    d.width = width;
    d.height = height;
    d.sceneRows = {0, height};
    d.quadsDrawn = 0;
    d.flatPixels = 0;
    if (!d.program) return;
    ++d.frame;
    if (d.frame % 30 == 0) d.Evict();
    d.hover = EventSystem::hovered();
    d.held = EventSystem::held();
    d.focus = EventSystem::focused();
    for (GameObject* go : world.Objects())
        if (!go->transform().parent() && go->GetComponent<Canvas>()) d.Visit(*go);
    d.Cull();
    d.quadFlats.assign(d.quads.size(), nullptr);
}

UiRenderer::Rows UiRenderer::SceneRows() const { return impl_->sceneRows; }

void UiRenderer::FindFlatParts() {
#ifndef __EMSCRIPTEN__
    // A browser draws on a GPU, where a textured fragment costs little and a read-back a lot.
    if (impl_->program) impl_->FindFlats();
#endif
}

void UiRenderer::AppendKey(std::string& key) const {
    const Impl& d = *impl_;
    auto append = [&](const void* p, size_t n) { key.append(static_cast<const char*>(p), n); };
    // The screen's size too: the quads' places are divided by it.
    const int head[5] = {gUploads, int(d.runs.size()), int(d.batch.size()), d.width, d.height};
    append(head, sizeof head);
    for (const Impl::Run& r : d.runs) append(&r, sizeof r);
    append(d.batch.data(), d.batch.size() * sizeof(UiVertex));
}

void UiRenderer::Draw(Rows rows) {
    Impl& d = *impl_;
    d.drawCalls = 0;
    if (!d.program) return;
    const Api& gl = Get();
    gl.Viewport(0, 0, d.width, d.height);
    d.band = rows;
    d.ClipToBand();
    gl.Disable(GL_DEPTH_TEST);
    gl.Disable(GL_CULL_FACE);
    gl.DepthMask(GL_FALSE);
    gl.Enable(GL_BLEND);
    BlendOver(gl);
    gl.UseProgram(d.flatProgram);
    gl.Uniform2f(d.uFlatScreen, float(d.width), float(d.height));
    gl.UseProgram(d.program);
    gl.Uniform2f(d.uScreen, float(d.width), float(d.height));
    gl.Uniform1i(d.uTex, 0);
    gl.ActiveTexture(GL_TEXTURE0);
    gl.BindVertexArray(d.vao);
    d.Flush();
    gl.BindVertexArray(0);
    gl.Disable(GL_BLEND);
    gl.Disable(GL_SCISSOR_TEST);
    gl.DepthMask(GL_TRUE);
}

}  // namespace vt::gl
