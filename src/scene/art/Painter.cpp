#include "scene/art/Painter.h"

namespace vt::art {

namespace {
// The float pixels of the last picture painted on this thread, kept for the next one, so that
// a worker painting one picture after another does not take fresh pages for each.
thread_local std::vector<Vector4> spare;
}  // namespace

Painter::Painter(int width, int height) : Painter(width, height, 0, height) {}

Painter::Painter(int width, int height, int rowBegin, int rowEnd)
    : width_(width),
      height_(height),
      rowBegin_(std::clamp(rowBegin, 0, height)),
      rowEnd_(std::clamp(rowEnd, rowBegin_, height)),
      pixels_(std::move(spare)) {
    pixels_.assign(size_t(width) * (rowEnd_ - rowBegin_), Vector4(0));
}

Painter::~Painter() {
    if (pixels_.capacity() > spare.capacity()) spare = std::move(pixels_);
}

void Painter::ReleaseSpare() { std::vector<Vector4>().swap(spare); }

Sprite Painter::Finish(std::string name) const {
    Sprite s;
    s.name = std::move(name);
    s.width = width_;
    s.height = height_;
    s.rgba.resize(size_t(width_) * height_ * 4);
    FinishRows(s.rgba.data());
    return s;
}

void Painter::FinishRows(unsigned char* rows) const {
    unsigned char* out = rows;
    auto byte = [](float v) {
        // Half rounds up, as lround does for these non-negative values; in double the added
        // half is exact.
        const float x = std::min(std::max(v, 0.0f), 1.0f) * 255.0f;
        return static_cast<unsigned char>(int(double(x) + 0.5));
    };
    // Flat runs are common: a pixel like the one before takes the bytes it got.
    Vector4 last(-1);
    unsigned char lastBytes[4] = {};
    for (const Vector4& p : pixels_) {
        // Clear pixels are all zero (never painted, or blended to nothing).
        if (p.a != 0) {
            if (p != last) {
                last = p;
                for (int k = 0; k < 4; ++k) lastBytes[k] = byte(p[k]);
            }
            std::copy(lastBytes, lastBytes + 4, out);
        }
        out += 4;
    }
}

}  // namespace vt::art
