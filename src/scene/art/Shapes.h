#pragma once
// Signed-distance shapes for the Painter (pixels, origin top-left, y down, negative inside).
// They are plain values composed at compile time, so a sprite's inner loop calls nothing
// through a pointer. Every distance here changes by at most one per pixel moved (exact
// distances, or min/max/offsets of them): the Painter relies on that to skip or flood whole
// blocks of pixels from one sample. Each shape also knows a box that holds all of it.
#include <algorithm>
#include <cmath>
#include <utility>
#include <vector>

#include "platform/math/Math.h"

namespace vt::art::shape {

// Axis-aligned box; lo above hi on an axis means empty.
struct Box {
    Vector2 lo{1e9f}, hi{-1e9f};
    static Box Around(Vector2 c, Vector2 half) { return {c - half, c + half}; }
    Box Grown(float k) const { return {lo - Vector2(k), hi + Vector2(k)}; }
    Box Moved(Vector2 d) const { return {lo + d, hi + d}; }
    friend Box Join(const Box& a, const Box& b) {
        return {glm::min(a.lo, b.lo), glm::max(a.hi, b.hi)};
    }
    friend Box Meet(const Box& a, const Box& b) {
        return {glm::max(a.lo, b.lo), glm::min(a.hi, b.hi)};
    }
};

struct RoundRect {
    Vector2 c, half;
    float r;
    float operator()(Vector2 p) const {
        const Vector2 q = glm::abs(p - c) - half + Vector2(r);
        return glm::length(glm::max(q, Vector2(0))) + std::min(std::max(q.x, q.y), 0.0f) - r;
    }
    Box box() const { return Box::Around(c, half); }
};

struct Circle {
    Vector2 c;
    float r;
    float operator()(Vector2 p) const { return glm::length(p - c) - r; }
    Box box() const { return Box::Around(c, Vector2(r)); }
};

struct Ring {
    Vector2 c;
    float r, t;
    float operator()(Vector2 p) const { return std::abs(glm::length(p - c) - r) - t * 0.5f; }
    Box box() const { return Box::Around(c, Vector2(r + t * 0.5f)); }
};

struct Capsule {
    Vector2 a, b;
    float r;
    float operator()(Vector2 p) const {
        const Vector2 pa = p - a, ba = b - a;
        const float h =
            std::clamp(glm::dot(pa, ba) / std::max(glm::dot(ba, ba), 1e-6f), 0.0f, 1.0f);
        return glm::length(pa - ba * h) - r;
    }
    Box box() const { return Join(Box::Around(a, Vector2(r)), Box::Around(b, Vector2(r))); }
};

// Convex or not, any winding.
struct Polygon {
    std::vector<Vector2> v;
    float operator()(Vector2 p) const {
        float d = glm::dot(p - v[0], p - v[0]);
        float s = 1;
        for (size_t i = 0, j = v.size() - 1; i < v.size(); j = i, ++i) {
            const Vector2 e = v[j] - v[i], w = p - v[i];
            const Vector2 b = w - e * std::clamp(glm::dot(w, e) / glm::dot(e, e), 0.0f, 1.0f);
            d = std::min(d, glm::dot(b, b));
            const bool c1 = p.y >= v[i].y, c2 = p.y<v[j].y, c3 = e.x * w.y> e.y * w.x;
            if ((c1 && c2 && c3) || (!c1 && !c2 && !c3)) s = -s;
        }
        return s * std::sqrt(d);
    }
    Box box() const {
        Box b;
        for (Vector2 p : v) b = Join(b, {p, p});
        return b;
    }
};

// Part of a ring between two angles (radians, 0 = +x, clockwise on screen as y is down).
struct Arc {
    Vector2 c;
    float r, t, from, to;
    Vector2 e0, e1;  // the two ends on the centre line
    Arc(Vector2 centre, float radius, float thickness, float fromAngle, float toAngle)
        : c(centre),
          r(radius),
          t(thickness),
          from(fromAngle),
          to(toAngle),
          e0(centre + Vector2(std::cos(fromAngle), std::sin(fromAngle)) * radius),
          e1(centre + Vector2(std::cos(toAngle), std::sin(toAngle)) * radius) {}
    float operator()(Vector2 p) const {
        const Vector2 d = p - c;
        float x = std::atan2(d.y, d.x) - from;
        while (x < 0) x += 2 * math::kPi;
        if (x <= to - from) return std::abs(glm::length(d) - r) - t * 0.5f;
        return std::min(glm::length(p - e0), glm::length(p - e1)) - t * 0.5f;
    }
    Box box() const { return Box::Around(c, Vector2(r + t * 0.5f)); }
};

// The whole picture.
struct Everywhere {
    float operator()(Vector2) const { return -1; }
    Box box() const { return {Vector2(-1e9f), Vector2(1e9f)}; }
};

template <class A, class B>
struct UnionOf {
    A a;
    B b;
    float operator()(Vector2 p) const { return std::min(a(p), b(p)); }
    Box box() const { return Join(a.box(), b.box()); }
};

template <class A, class B>
struct SubtractOf {
    A a;
    B b;
    float operator()(Vector2 p) const { return std::max(a(p), -b(p)); }
    Box box() const { return a.box(); }
};

template <class A, class B>
struct IntersectOf {
    A a;
    B b;
    float operator()(Vector2 p) const { return std::max(a(p), b(p)); }
    Box box() const { return Meet(a.box(), b.box()); }
};

// The shape with its edge pushed out by k pixels (an outline underneath it).
template <class A>
struct GrowOf {
    A a;
    float k;
    float operator()(Vector2 p) const { return a(p) - k; }
    Box box() const { return a.box().Grown(std::max(k, 0.0f)); }
};

template <class A, class B>
UnionOf<A, B> Union(A a, B b) {
    return {std::move(a), std::move(b)};
}
template <class A, class B, class... More>
auto Union(A a, B b, More... more) {
    return Union(Union(std::move(a), std::move(b)), std::move(more)...);
}
template <class A, class B>
SubtractOf<A, B> Subtract(A a, B b) {
    return {std::move(a), std::move(b)};
}
template <class A, class B>
IntersectOf<A, B> Intersect(A a, B b) {
    return {std::move(a), std::move(b)};
}
template <class A>
GrowOf<A> Grow(A a, float k) {
    return {std::move(a), k};
}

}  // namespace vt::art::shape
