#pragma once
// Draws anti-aliased shapes into an RGBA picture (for UI sprites made at start). Shapes are
// signed-distance values (scene/art/Shapes.h); coverage comes from the distance at each
// pixel centre.
#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "platform/math/Math.h"
#include "platform/ui/Ui.h"
#include "scene/art/Shapes.h"

namespace vt::art {

// Colour that runs from `a` at y = top to `b` at y = bottom.
struct Vertical {
    float top, bottom;
    Vector4 a, b;
    Vector4 operator()(Vector2 p) const {
        return glm::mix(a, b, std::clamp((p.y - top) / (bottom - top), 0.0f, 1.0f));
    }
};

class Painter {
public:
    Painter(int width, int height);
    // Paints only rows [rowBegin, rowEnd) of the picture: a big picture can be painted a band
    // at a time, each pixel exactly as the whole picture would have it.
    Painter(int width, int height, int rowBegin, int rowEnd);
    ~Painter();
    Painter(const Painter&) = delete;
    Painter& operator=(const Painter&) = delete;
    // Frees the pixels this thread keeps for its next picture.
    static void ReleaseSpare();
    int width() const { return width_; }
    int height() const { return height_; }

    // Paints `shape` with a colour, or with a colour that varies over the picture (any
    // callable taking the pixel centre).
    template <class Shape, class Colour>
    void Fill(const Shape& shape, const Colour& colour) {
        Cover(shape.box().Grown(0.5f), shape, [&](Vector2 p, float cover) {
            Vector4 c = colour(p);
            c.a *= cover;
            return c;
        });
    }
    template <class Shape>
    void Fill(const Shape& shape, Vector4 colour) {
        Fill(shape, [colour](Vector2) { return colour; });
    }
    // Soft shadow of a shape (blurred by `softness` pixels).
    template <class Shape>
    void Shadow(const Shape& shape, Vector2 offset, float softness, Vector4 colour) {
        const float s = std::max(softness, 1.0f);
        // Scaled by 1/s the distance still changes by at most one a pixel.
        auto field = [&](Vector2 p) { return shape(p - offset) / s; };
        Cover(shape.box().Moved(offset).Grown(0.5f * s), field, [colour](Vector2, float cover) {
            Vector4 c = colour;
            c.a *= cover * cover;
            return c;
        });
    }

    Sprite Finish(std::string name) const;
    // The band's rows as RGBA bytes into `rows` (width * 4 a row, all zero so far).
    void FinishRows(unsigned char* rows) const;

private:
    // Blends tint(p, cover) over every pixel whose centre p has cover = clamp(0.5 - field(p))
    // above zero, looking only inside `box`. Blocks that are wholly outside or wholly inside
    // are found from the distance at their middle, so edges are where the work goes.
    template <class Field, class Tint>
    void Cover(shape::Box box, const Field& field, const Tint& tint);
    void Blend(int x, int y, Vector4 c) {
        Vector4& d = pixels_[size_t(y - rowBegin_) * width_ + x];
        if (c.a == 1) {
            d = c;  // what the blend below gives, without the arithmetic
            return;
        }
        const float a = c.a + d.a * (1 - c.a);
        if (a <= 1e-6f) {
            d = Vector4(0);
            return;
        }
        const Vector3 rgb = (Vector3(c) * c.a + Vector3(d) * d.a * (1 - c.a)) / a;
        d = Vector4(rgb, a);
    }

    int width_, height_;
    int rowBegin_, rowEnd_;
    std::vector<Vector4> pixels_;  // the band's rows, straight alpha
};

template <class Field, class Tint>
void Painter::Cover(shape::Box box, const Field& field, const Tint& tint) {
    // Pixels whose centres (x + 0.5) can fall in the box, with one to spare on each side.
    auto first = [](float lo, int size) {
        return int(std::clamp(std::floor(lo - 0.5f) - 1, 0.0f, float(size)));
    };
    auto end = [](float hi, int size) {
        return int(std::clamp(std::ceil(hi - 0.5f) + 2, 0.0f, float(size)));
    };
    const int x0 = first(box.lo.x, width_), x1 = end(box.hi.x, width_);
    const int y0 = first(box.lo.y, height_), y1 = end(box.hi.y, height_);
    constexpr int kBlock = 8;
    constexpr float kSlack = 0.01f;  // rounding in the distances
    // The blocks are laid from y0 whatever the band, so that each is judged as in the whole
    // picture; only the band's rows of a block are painted.
    const int firstBlock = y0 + std::max(0, (rowBegin_ - y0) / kBlock) * kBlock;
    const int rowEnd = std::min(y1, rowEnd_);
    for (int by = firstBlock; by < rowEnd; by += kBlock) {
        const int ey = std::min(by + kBlock, y1);
        const int py0 = std::max(by, rowBegin_), py1 = std::min(ey, rowEnd_);
        for (int bx = x0; bx < x1; bx += kBlock) {
            const int ex = std::min(bx + kBlock, x1);
            // The middle of the block's pixel centres and how far the farthest one is from it.
            const Vector2 mid((bx + ex) * 0.5f, (by + ey) * 0.5f);
            const float reach = 0.5f * glm::length(Vector2(ex - bx - 1, ey - by - 1)) + kSlack;
            const float d = field(mid);
            if (d - reach >= 0.5f) continue;  // no pixel covered
            if (d + reach <= -0.5f) {         // every pixel wholly covered
                for (int y = py0; y < py1; ++y)
                    for (int x = bx; x < ex; ++x)
                        Blend(x, y, tint(Vector2(x + 0.5f, y + 0.5f), 1.0f));
                continue;
            }
            for (int y = py0; y < py1; ++y)
                for (int x = bx; x < ex; ++x) {
                    const Vector2 p(x + 0.5f, y + 0.5f);
                    const float cover = std::clamp(0.5f - field(p), 0.0f, 1.0f);
                    if (cover > 0) Blend(x, y, tint(p, cover));
                }
        }
    }
}

}  // namespace vt::art
