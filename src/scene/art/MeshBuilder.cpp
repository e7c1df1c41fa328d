/*
 * Collects triangles from simple shapes into one flat-shaded mesh. A shape works out its corners
 * in its own space, asks the colour function about a face and hands the corners to Triangle, which
 * transforms them, settles the winding and passes them to Emit. The transform and the detail are
 * state: they affect the calls that follow until they are set again. Build copies what has been
 * collected, so the builder can go on adding without changing a mesh it already returned.
 */
#include "scene/art/MeshBuilder.h"

#include <cmath>
#include <glm/gtc/matrix_transform.hpp>

namespace vt::art {

// Reads 0xRRGGBB: 0xFF8000 gives red 1, green 128 / 255 = 0.502 and blue 0. Bits above the lowest
// 24 are ignored.
Vector4 Hex(unsigned rgb, float a) {
    return {((rgb >> 16) & 255) / 255.0f, ((rgb >> 8) & 255) / 255.0f, (rgb & 255) / 255.0f, a};
}

void MeshBuilder::SetTransform(Vector3 position, Quaternion rotation, Vector3 scale) {
    // The product acts from right to left: a point is scaled, then rotated, then moved, so the
    // position itself is not scaled.
    transform_ = glm::translate(glm::mat4(1), position) * glm::mat4_cast(rotation) *
                 glm::scale(glm::mat4(1), scale);
}

int MeshBuilder::Scaled(int count, int least) const {
    // 12 segments at detail 0.5 become 6; 4 become 2, which a frustum raises to its least of 3 so
    // that it still encloses a volume.
    return std::max(least, int(std::lround(float(count) * detail_)));
}

Vector3 MeshBuilder::Apply(Vector3 p) const { return Vector3(transform_ * glm::vec4(p, 1)); }

void MeshBuilder::Emit(Vector3 a, Vector3 b, Vector3 c, Vector4 colour) {
    Vector3 n = glm::cross(b - a, c - a);
    const float len = glm::length(n);
    // The length is twice the triangle's area. Slivers are dropped here because dividing by a
    // length near zero would give a useless normal.
    if (len < 1e-10f) return;
    n /= len;
    // The three vertices are new for each triangle, never shared with a neighbour: sharing would
    // need one normal and one colour for both faces and lose the hard facets.
    const auto base = uint32_t(mesh_.vertices.size());
    mesh_.vertices.push_back({a, n, colour});
    mesh_.vertices.push_back({b, n, colour});
    mesh_.vertices.push_back({c, n, colour});
    mesh_.indices.insert(mesh_.indices.end(), {base, base + 1, base + 2});
}

void MeshBuilder::Triangle(Vector3 a, Vector3 b, Vector3 c, Vector4 colour, Vector3 outside) {
    // The winding is judged after the transform, with `outside` transformed too, so a mirroring
    // scale such as (-1, 1, 1) still leaves faces turned outward. `outside` must lie off the
    // triangle's plane, or the sign of the dot product decides nothing.
    const Vector3 ta = Apply(a), tb = Apply(b), tc = Apply(c), to = Apply(outside);
    const Vector3 n = glm::cross(tb - ta, tc - ta);
    if (glm::dot(n, (ta + tb + tc) / 3.0f - to) < 0)
        Emit(ta, tc, tb, colour);
    else
        Emit(ta, tb, tc, colour);
}

void MeshBuilder::TriangleFacing(Vector3 a, Vector3 b, Vector3 c, Vector4 colour, Vector3 normal) {
    const Vector3 centre = (a + b + c) / 3.0f;
    // The point one normal behind the face serves as `outside`, so the face turns toward the
    // normal. It need not be unit length, but must not lie in the face's plane.
    Triangle(a, b, c, colour, centre - normal);
}

void MeshBuilder::Quad(Vector3 a, Vector3 b, Vector3 c, Vector3 d, const ColourFn& colour) {
    Vector3 n = glm::cross(b - a, c - a);
    // When a, b and c lie on one line the first half has no area, so the direction comes from the
    // other half. One of the two must have area for the normalise to work.
    if (glm::length(n) < 1e-10f) n = glm::cross(c - a, d - a);
    n = glm::normalize(n);
    const Vector4 col = colour((a + b + c + d) * 0.25f, n);
    TriangleFacing(a, b, c, col, n);
    TriangleFacing(a, c, d, col, n);
}

void MeshBuilder::Ellipsoid(Vector3 centre, Vector3 radii, int rings, int segments,
                            const ColourFn& colour, int poleAxis) {
    rings = Scaled(rings, 2);
    segments = Scaled(segments, 4);
    // Ring 0 is the pole on the negative side of the axis and ring `rings` the positive one. Any
    // poleAxis other than 2 means y.
    auto P = [&](int r, int s) {
        const float phi = math::kPi * float(r) / float(rings);  // 0 at the bottom
        const float th = 2 * math::kPi * float(s) / float(segments);
        if (poleAxis == 2)
            return centre + radii * Vector3(std::sin(phi) * std::cos(th),
                                            std::sin(phi) * std::sin(th), -std::cos(phi));
        return centre + radii * Vector3(std::sin(phi) * std::cos(th), -std::cos(phi),
                                        std::sin(phi) * std::sin(th));
    };
    for (int r = 0; r < rings; ++r) {
        for (int s = 0; s < segments; ++s) {
            const Vector3 a = P(r, s), b = P(r, s + 1), c = P(r + 1, s + 1), d = P(r + 1, s);
            const Vector3 mid = (a + b + c + d) * 0.25f;
            // Dividing by the squared radii gives the ellipsoid's true normal direction; mid -
            // centre alone is right only for a sphere. No radius may be zero.
            const Vector3 n = glm::normalize((mid - centre) / (radii * radii));
            const Vector4 col = colour(mid, n);
            // At the poles two corners of the quad coincide, so the first and last bands get one
            // triangle per segment. That makes 2 * segments * (rings - 1) in all: 8 for the least
            // shape of 2 rings and 4 segments.
            if (r > 0) Triangle(a, b, c, col, centre);
            if (r < rings - 1) Triangle(a, c, d, col, centre);
        }
    }
}

void MeshBuilder::Box(Vector3 c, Vector3 h, const ColourFn& colour, Vector2 topScale,
                      Vector2 topShift) {
    BoxFaces(c, h, colour, topScale, topShift, true);
}

void MeshBuilder::OpenBox(Vector3 c, Vector3 h, const ColourFn& colour) {
    BoxFaces(c, h, colour, {1, 1}, {0, 0}, false);
}

void MeshBuilder::BoxFaces(Vector3 c, Vector3 h, const ColourFn& colour, Vector2 topScale,
                           Vector2 topShift, bool top) {
    Vector3 v[8];
    for (int i = 0; i < 8; ++i) {
        // The bits of a corner's index pick its signs: bit 0 for x, bit 1 for y, bit 2 for z.
        // Corner 5 is (+x, -y, +z).
        const float sx = (i & 1) ? 1 : -1, sy = (i & 2) ? 1 : -1, sz = (i & 4) ? 1 : -1;
        Vector3 p(sx * h.x, sy * h.y, sz * h.z);
        if (sy > 0) {
            // Scaled about the centre first, then shifted: half width 2 with scale 0.5 and shift 1
            // puts the top from x = 0 to 2.
            p.x = p.x * topScale.x + topShift.x;
            p.z = p.z * topScale.y + topShift.y;
        }
        v[i] = c + p;
    }
    // Faces in the order -z, +z, -y, +y, -x, +x. Corners must run around the face so that both
    // triangles share a diagonal; the direction is free, since Triangle turns them away from the
    // centre.
    const int faces[6][4] = {{0, 1, 3, 2}, {4, 6, 7, 5}, {0, 4, 5, 1},
                             {2, 3, 7, 6}, {0, 2, 6, 4}, {1, 5, 7, 3}};
    for (int i = 0; i < 6; ++i) {
        if (!top && i == 3) continue;  // {2, 3, 7, 6}: every corner has sy > 0
        const int* f = faces[i];
        const Vector3 a = v[f[0]], b = v[f[1]], cc = v[f[2]], d = v[f[3]];
        const Vector3 mid = (a + b + cc + d) * 0.25f;
        // The normal given to the colour function is the direction from the box's centre, which is
        // the exact face normal only when the top is neither scaled nor shifted.
        const Vector4 col = colour(mid, glm::normalize(mid - c));
        Triangle(a, b, cc, col, c);
        Triangle(a, cc, d, col, c);
    }
}

void MeshBuilder::Frustum(Vector3 a, Vector3 b, float ra, float rb, int segments,
                          const ColourFn& colour, bool caps, int stacks) {
    stacks = Scaled(stacks, 1);
    segments = Scaled(segments, 3);
    // Bands along the axis, so that patterns across it (stripes) show.
    for (int i = 0; i < stacks; ++i) {
        const float t0 = float(i) / stacks, t1 = float(i + 1) / stacks;
        // Only the end bands get caps, so no walls are left inside. The middle of the whole
        // frustum goes to each band as the inner point: with radii 1 to 0 and two stacks, the
        // bands run 1 to 0.5 and 0.5 to 0.
        FrustumBand(glm::mix(a, b, t0), glm::mix(a, b, t1), glm::mix(ra, rb, t0),
                    glm::mix(ra, rb, t1), segments, colour, caps && i == 0, caps && i == stacks - 1,
                    (a + b) * 0.5f);
    }
}

void MeshBuilder::FrustumBand(Vector3 a, Vector3 b, float ra, float rb, int segments,
                              const ColourFn& colour, bool capA, bool capB, Vector3 mid) {
    segments = std::max(segments, 3);
    // a and b must differ, or there is no axis to normalise.
    const Vector3 axis = glm::normalize(b - a);
    // The helper vector must not be parallel to the axis, or the cross product vanishes; an axis
    // close to vertical therefore uses x instead of y.
    Vector3 u = std::abs(axis.y) < 0.9f ? glm::cross(axis, Vector3(0, 1, 0))
                                        : glm::cross(axis, Vector3(1, 0, 0));
    u = glm::normalize(u);
    const Vector3 w = glm::cross(axis, u);
    auto ringPoint = [&](Vector3 o, float r, int s) {
        const float th = 2 * math::kPi * float(s) / float(segments);
        return o + (u * std::cos(th) + w * std::sin(th)) * r;
    };
    for (int s = 0; s < segments; ++s) {
        const Vector3 p0 = ringPoint(a, ra, s), p1 = ringPoint(a, ra, s + 1);
        const Vector3 q0 = ringPoint(b, rb, s), q1 = ringPoint(b, rb, s + 1);
        const Vector3 c = (p0 + p1 + q0 + q1) * 0.25f;
        // Removing the part along the axis leaves a normal square to it, so the colour function
        // does not see the slope of a tapering side.
        const Vector3 radial = glm::normalize(c - (a + axis * glm::dot(c - a, axis)));
        const Vector4 col = colour(c, radial);
        // With one radius zero the side is a cone: one triangle per segment.
        if (ra > 1e-5f) Triangle(p0, p1, q1, col, mid);
        if (rb > 1e-5f) Triangle(p0, q1, q0, col, mid);
        // A cap is a fan around the end's centre, facing away from the other end. The colour is
        // asked for at that centre, not at each wedge, so a cap comes out in one colour.
        if (capA && ra > 1e-5f) Triangle(a, p0, p1, colour(a, -axis), b);
        if (capB && rb > 1e-5f) Triangle(b, q0, q1, colour(b, axis), a);
    }
}

void MeshBuilder::Disc(Vector3 c, float radius, int segments, const ColourFn& colour) {
    segments = Scaled(segments, 6);
    for (int s = 0; s < segments; ++s) {
        const float t0 = 2 * math::kPi * s / segments, t1 = 2 * math::kPi * (s + 1) / segments;
        const Vector3 a = c + Vector3(std::cos(t0), 0, std::sin(t0)) * radius;
        const Vector3 b = c + Vector3(std::cos(t1), 0, std::sin(t1)) * radius;
        TriangleFacing(c, a, b, colour((c + a + b) / 3.0f, {0, 1, 0}), {0, 1, 0});
    }
}

void MeshBuilder::Ring(Vector3 c, float inner, float outer, int segments, const ColourFn& colour) {
    segments = Scaled(segments, 6);
    for (int s = 0; s < segments; ++s) {
        const float t0 = 2 * math::kPi * s / segments, t1 = 2 * math::kPi * (s + 1) / segments;
        const Vector3 d0(std::cos(t0), 0, std::sin(t0)), d1(std::cos(t1), 0, std::sin(t1));
        const Vector3 a = c + d0 * inner, b = c + d0 * outer, e = c + d1 * outer,
                      f = c + d1 * inner;
        const Vector4 col = colour((a + b + e + f) * 0.25f, {0, 1, 0});
        TriangleFacing(a, b, e, col, {0, 1, 0});
        // With an inner radius of 0, a and f are the same point and Emit drops this triangle,
        // leaving a disc.
        TriangleFacing(a, e, f, col, {0, 1, 0});
    }
}

void MeshBuilder::Torus(Vector3 c, float major, float minor, int segments, int sides,
                        const ColourFn& colour) {
    segments = Scaled(segments, 6);
    sides = Scaled(sides, 3);
    auto P = [&](int i, int j) {
        // u runs around the ring and v around the tube: v = 0 is the outer rim at major + minor,
        // half a turn later the inner one at major - minor.
        const float u = 2 * math::kPi * i / segments, v = 2 * math::kPi * j / sides;
        const Vector3 dir(std::cos(u), 0, std::sin(u));
        return c + dir * (major + minor * std::cos(v)) + Vector3(0, minor * std::sin(v), 0);
    };
    for (int i = 0; i < segments; ++i) {
        const float u = 2 * math::kPi * (i + 0.5f) / segments;
        // The tube's centre halfway along the segment serves as the inner point for its faces and
        // as the origin of their colour normals.
        const Vector3 tubeCentre = c + Vector3(std::cos(u), 0, std::sin(u)) * major;
        for (int j = 0; j < sides; ++j) {
            const Vector3 a = P(i, j), b = P(i + 1, j), cc = P(i + 1, j + 1), d = P(i, j + 1);
            const Vector3 mid = (a + b + cc + d) * 0.25f;
            const Vector4 col = colour(mid, glm::normalize(mid - tubeCentre));
            Triangle(a, b, cc, col, tubeCentre);
            Triangle(a, cc, d, col, tubeCentre);
        }
    }
}

std::shared_ptr<Mesh> MeshBuilder::Build() const {
    auto m = std::make_shared<Mesh>();
    m->name = name_;
    m->vertices = mesh_.vertices;
    m->indices = mesh_.indices;
    return m;
}

}  // namespace vt::art
