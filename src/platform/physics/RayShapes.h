#pragma once
// Exact ray tests against the two solid shapes colliders are made of, in the shape's own
// frame. Bullet casts rays at convex shapes iteratively, which costs tens of microseconds a
// ray; the herd's scripts cast dozens a frame.
#include "platform/math/Math.h"

namespace vt::ray {

// Where a ray enters a shape: the distance along the (unit) direction and the outward normal.
struct Entry {
    float t = 0;
    Vector3 normal{0, 1, 0};
};

// A box of half extents `half` centred on the origin. False when the ray misses it within
// maxT, or starts inside it (a ray passes through a collider it starts in).
bool Box(Vector3 origin, Vector3 dir, Vector3 half, float maxT, Entry& out);

// A capsule along `axis` (0 x, 1 y, 2 z) through the origin: a segment of half length
// `halfSegment` swept by `radius`. Same rules as Box.
bool Capsule(Vector3 origin, Vector3 dir, int axis, float radius, float halfSegment, float maxT,
             Entry& out);

}  // namespace vt::ray
