#include "scene/art/Painter.h"

#include <algorithm>
#include <cmath>

namespace vt::art {

Painter::Painter(int width, int height)
    : width_(width), height_(height), pixels_(size_t(width) * height, Vector4(0)) {}

void Painter::Blend(int x, int y, Vector4 c) {
    Vector4& d = pixels_[size_t(y) * width_ + x];
    const float a = c.a + d.a * (1 - c.a);
    if (a <= 1e-6f) {
        d = Vector4(0);
        return;
    }
    const Vector3 rgb = (Vector3(c) * c.a + Vector3(d) * d.a * (1 - c.a)) / a;
    d = Vector4(rgb, a);
}

void Painter::Fill(const Shape& shape, const std::function<Vector4(Vector2)>& colour) {
    for (int y = 0; y < height_; ++y)
        for (int x = 0; x < width_; ++x) {
            const Vector2 p(x + 0.5f, y + 0.5f);
            const float d = shape(p);
            const float cover = std::clamp(0.5f - d, 0.0f, 1.0f);
            if (cover <= 0) continue;
            Vector4 c = colour(p);
            c.a *= cover;
            Blend(x, y, c);
        }
}

void Painter::Fill(const Shape& shape, Vector4 colour) {
    Fill(shape, [colour](Vector2) { return colour; });
}

void Painter::Shadow(const Shape& shape, Vector2 offset, float softness, Vector4 colour) {
    for (int y = 0; y < height_; ++y)
        for (int x = 0; x < width_; ++x) {
            const float d = shape(Vector2(x + 0.5f, y + 0.5f) - offset);
            const float cover = std::clamp(0.5f - d / std::max(softness, 1.0f), 0.0f, 1.0f);
            if (cover <= 0) continue;
            Vector4 c = colour;
            c.a *= cover * cover;
            Blend(x, y, c);
        }
}

Sprite Painter::Finish(std::string name) const {
    Sprite s;
    s.name = std::move(name);
    s.width = width_;
    s.height = height_;
    s.rgba.resize(size_t(width_) * height_ * 4);
    for (size_t i = 0; i < pixels_.size(); ++i) {
        const Vector4 c = glm::clamp(pixels_[i], 0.0f, 1.0f);
        for (int k = 0; k < 4; ++k) s.rgba[i * 4 + k] = static_cast<unsigned char>(std::lround(c[k] * 255));
    }
    return s;
}

Painter::Shape Painter::RoundRect(Vector2 c, Vector2 half, float r) {
    return [=](Vector2 p) {
        const Vector2 q = glm::abs(p - c) - half + Vector2(r);
        return glm::length(glm::max(q, Vector2(0))) + std::min(std::max(q.x, q.y), 0.0f) - r;
    };
}

Painter::Shape Painter::Circle(Vector2 c, float r) {
    return [=](Vector2 p) { return glm::length(p - c) - r; };
}

Painter::Shape Painter::Ring(Vector2 c, float r, float t) {
    return [=](Vector2 p) { return std::abs(glm::length(p - c) - r) - t * 0.5f; };
}

Painter::Shape Painter::Capsule(Vector2 a, Vector2 b, float r) {
    return [=](Vector2 p) {
        const Vector2 pa = p - a, ba = b - a;
        const float h = std::clamp(glm::dot(pa, ba) / std::max(glm::dot(ba, ba), 1e-6f), 0.0f, 1.0f);
        return glm::length(pa - ba * h) - r;
    };
}

Painter::Shape Painter::Polygon(std::vector<Vector2> v) {
    return [v](Vector2 p) {
        float d = glm::dot(p - v[0], p - v[0]);
        float s = 1;
        for (size_t i = 0, j = v.size() - 1; i < v.size(); j = i, ++i) {
            const Vector2 e = v[j] - v[i], w = p - v[i];
            const Vector2 b = w - e * std::clamp(glm::dot(w, e) / glm::dot(e, e), 0.0f, 1.0f);
            d = std::min(d, glm::dot(b, b));
            const bool c1 = p.y >= v[i].y, c2 = p.y < v[j].y, c3 = e.x * w.y > e.y * w.x;
            if ((c1 && c2 && c3) || (!c1 && !c2 && !c3)) s = -s;
        }
        return s * std::sqrt(d);
    };
}

Painter::Shape Painter::Union(Shape a, Shape b) {
    return [a, b](Vector2 p) { return std::min(a(p), b(p)); };
}
Painter::Shape Painter::Subtract(Shape a, Shape b) {
    return [a, b](Vector2 p) { return std::max(a(p), -b(p)); };
}
Painter::Shape Painter::Intersect(Shape a, Shape b) {
    return [a, b](Vector2 p) { return std::max(a(p), b(p)); };
}

Painter::Shape Painter::Arc(Vector2 c, float r, float t, float from, float to) {
    return [=](Vector2 p) {
        const Vector2 d = p - c;
        float ang = std::atan2(d.y, d.x);
        auto inside = [&](float a) {
            float x = a - from;
            while (x < 0) x += 2 * math::kPi;
            return x <= to - from;
        };
        const float ring = std::abs(glm::length(d) - r) - t * 0.5f;
        if (inside(ang)) return ring;
        const Vector2 e0 = c + Vector2(std::cos(from), std::sin(from)) * r;
        const Vector2 e1 = c + Vector2(std::cos(to), std::sin(to)) * r;
        return std::min(glm::length(p - e0), glm::length(p - e1)) - t * 0.5f;
    };
}

std::function<Vector4(Vector2)> Painter::Vertical(float top, float bottom, Vector4 a, Vector4 b) {
    return [=](Vector2 p) { return glm::mix(a, b, std::clamp((p.y - top) / (bottom - top), 0.0f, 1.0f)); };
}

}  // namespace vt::art
