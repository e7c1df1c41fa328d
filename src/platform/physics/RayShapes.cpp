/*
 * Intersects a ray with a box or a capsule in closed form and reports the nearest entry. Box
 * narrows an interval of distances axis by axis, while Capsule takes the smaller of the hit on its
 * cylindrical side and those on its two end spheres. Both refuse a ray that starts inside and
 * write to `out` only on success.
 */
#include "platform/physics/RayShapes.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace vt::ray {

bool Box(Vector3 origin, Vector3 dir, Vector3 half, float maxT, Entry& out) {
    float enter = -std::numeric_limits<float>::infinity();
    float leave = std::numeric_limits<float>::infinity();
    int face = -1;
    bool inside = true;
    for (int i = 0; i < 3; ++i) {
        // Starting exactly on the surface counts as outside, unlike in Capsule, where <= makes it
        // inside.
        if (std::abs(origin[i]) > half[i]) inside = false;
        if (dir[i] == 0) {
            // A ray parallel to these two faces never crosses them, so it must already lie between
            // them; skipping the axis also avoids dividing by zero.
            if (std::abs(origin[i]) > half[i]) return false;
            continue;
        }
        float inv = 1 / dir[i];
        float a = (-half[i] - origin[i]) * inv, b = (half[i] - origin[i]) * inv;
        if (a > b) std::swap(a, b);
        // The latest entry over the axes is the real one, and its axis gives the face. From x = -5
        // along +x with half 1, a = 4 and b = 6, so t = 4 and the normal is -x.
        if (a > enter) {
            enter = a;
            face = i;
        }
        leave = std::min(leave, b);
    }
    if (inside || face < 0 || enter > leave || enter < 0 || enter > maxT) return false;
    out.t = enter;
    out.normal = Vector3{0, 0, 0};
    out.normal[face] = dir[face] > 0 ? -1.0f : 1.0f;
    return true;
}

namespace {

// Entry into a sphere at `centre`, from outside; false if missed.
bool Sphere(Vector3 origin, Vector3 dir, Vector3 centre, float radius, float& t) {
    Vector3 oc = origin - centre;
    float b = glm::dot(oc, dir), c = glm::dot(oc, oc) - radius * radius;
    // With a unit direction the quadratic's leading factor is 1. From 5 away, aimed at the centre
    // with radius 1: b = -5, c = 24, disc = 1, t = 4.
    float disc = b * b - c;
    if (disc < 0) return false;
    t = -b - std::sqrt(disc);
    return t >= 0;
}

}  // namespace

bool Capsule(Vector3 origin, Vector3 dir, int axis, float radius, float halfSegment, float maxT,
             Entry& out) {
    Vector3 onAxis{0, 0, 0};
    onAxis[axis] = std::clamp(origin[axis], -halfSegment, halfSegment);
    if (glm::length(origin - onAxis) <= radius) return false;  // starts inside

    float best = std::numeric_limits<float>::infinity();
    Vector3 normal{0, 1, 0};
    // The side: the infinite cylinder, kept where it lies between the caps.
    Vector3 o = origin, d = dir;
    o[axis] = 0;
    d[axis] = 0;
    float a = glm::dot(d, d), b = glm::dot(o, d), c = glm::dot(o, o) - radius * radius;
    // Below this the ray runs practically along the axis; dividing by a would blow up, and only
    // the caps can be hit.
    if (a > 1e-12f) {
        float disc = b * b - a * c;
        if (disc < 0) return false;  // misses the cylinder, so the whole capsule
        float t = (-b - std::sqrt(disc)) / a;
        float along = origin[axis] + t * dir[axis];
        if (t >= 0 && std::abs(along) <= halfSegment) {
            best = t;
            normal = (o + d * t) / radius;
        }
    } else if (c > 0) {
        return false;  // parallel to the axis and outside the radius
    }
    // The caps: the two end spheres.
    for (float end : {-halfSegment, halfSegment}) {
        Vector3 centre{0, 0, 0};
        centre[axis] = end;
        float t;
        // A cap wins only when nearer than the side hit.
        if (Sphere(origin, dir, centre, radius, t) && t < best) {
            best = t;
            normal = (origin + dir * t - centre) / radius;
        }
    }
    if (!(best <= maxT)) return false;
    out.t = best;
    out.normal = glm::normalize(normal);
    return true;
}

}  // namespace vt::ray
