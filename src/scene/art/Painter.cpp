#include "scene/art/Painter.h"

namespace vt::art {

Painter::Painter(int width, int height)
    : width_(width), height_(height), pixels_(size_t(width) * height, Vector4(0)) {}

Sprite Painter::Finish(std::string name) const {
    Sprite s;
    s.name = std::move(name);
    s.width = width_;
    s.height = height_;
    s.rgba.resize(size_t(width_) * height_ * 4);
    unsigned char* out = s.rgba.data();
    for (const Vector4& p : pixels_)
        for (int k = 0; k < 4; ++k) {
            // Rounds half up, as lround does for these non-negative values (x - int(x) is exact).
            const float x = std::clamp(p[k], 0.0f, 1.0f) * 255;
            const int whole = int(x);
            *out++ = static_cast<unsigned char>(whole + (x - whole >= 0.5f));
        }
    return s;
}

}  // namespace vt::art
