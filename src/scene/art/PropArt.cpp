/*
 * Builds the meshes of scenery, items and markers in code and hands them out with their materials.
 * A mesh name drives most of it: MeshFor looks it up in a cache and has Make assemble it on first
 * use, MaterialFor picks a material for the same name, and AddProp puts both on a new object. Make
 * fills a MeshBuilder with the help of heightfields, rocks and blades; ground and track triangles
 * are clipped on the way in, so that hidden parts are left out. GroundUnderTrack has its own
 * cache, and BuildAlertSign shares one mesh between signs that are posed separately.
 */
#include "scene/art/PropArt.h"

#include <algorithm>
#include <cmath>
#include <functional>
#include <map>
#include <string>

#include "platform/core/Log.h"
#include "platform/core/World.h"
#include "platform/render/Animator.h"
#include "platform/render/MeshRenderer.h"
#include "scene/art/Materials.h"
#include "scene/art/MeshBuilder.h"
#include "scene/art/Noise.h"

namespace vt::art {

namespace {

const Vector4 kGrassA = Hex(0x7cb444), kGrassB = Hex(0x649c36), kGrassC = Hex(0x94c656);
const Vector4 kDirt = Hex(0xc9a06a), kDirtDark = Hex(0xa88050), kDirtLight = Hex(0xdcb882);
const Vector4 kBark = Hex(0x7a5232), kBarkDark = Hex(0x5a3a20), kWood = Hex(0xc89858);
const Vector4 kLeaf = Hex(0x4f9a3a), kLeafLight = Hex(0x6cb848), kLeafDark = Hex(0x3c7a2c);
const Vector4 kStone = Hex(0x9a9a94), kStoneDark = Hex(0x7a7a76), kStoneLight = Hex(0xb4b2aa);

Vector4 Jitter(Vector4 c, Vector3 p, float amount) {
    // One factor for the three channels keeps the hue. A hash of 0.5 leaves the colour alone; with
    // an amount of 0.2 a hash of 1 would brighten it by 10 percent.
    const float h = Hash(p * 3.7f) - 0.5f;
    return {glm::clamp(Vector3(c) * (1 + h * amount), 0.0f, 1.0f), c.a};
}

// The part of the flat triangle a, b, c where keep(p) >= 0, keep being linear: up to four
// corners in `out`; returns how many.
template <class Keep>
int ClipTriangle(Vector3 a, Vector3 b, Vector3 c, Keep keep, Vector3 (&out)[4]) {
    const Vector3 in[3] = {a, b, c};
    int n = 0;
    // Walks the edges in turn: a start corner that is kept goes out, then the crossing point if
    // the edge has one. At most two edges are crossed, and in that case at most two corners are
    // kept, so four entries are enough.
    for (int i = 0; i < 3; ++i) {
        const Vector3 p = in[i], q = in[(i + 1) % 3];
        const float dp = keep(p), dq = keep(q);
        if (dp >= 0) out[n++] = p;
        // The signs differ, so dp - dq cannot be zero. With dp = 1 and dq = -3 the cut lies a
        // quarter of the way from p. A corner exactly on the line counts as kept and may go out
        // twice; Pieces copes with that.
        if ((dp < 0) != (dq < 0)) out[n++] = glm::mix(p, q, dp / (dp - dq));
    }
    return n;
}

// The pieces of a clipped triangle; they keep the whole triangle's colour, so that what is
// left looks as it did.
void Pieces(MeshBuilder& b, const Vector3 (&p)[4], int n, Vector4 colour, Vector3 up) {
    // A fan round p[0]: four corners give two triangles, fewer than three give none. Slivers, as
    // left by doubled corners, are dropped.
    for (int i = 1; i + 1 < n; ++i)
        if (glm::length(glm::cross(p[i] - p[0], p[i + 1] - p[0])) > 1e-6f)
            b.TriangleFacing(p[0], p[i], p[i + 1], colour, up);
}

// A flat triangle facing `up`, less the part inside the strip |x| < gap (none when gap is 0).
void TriangleOutside(MeshBuilder& b, Vector3 a, Vector3 bb, Vector3 c, Vector4 colour, Vector3 up,
                     float gap) {
    if (gap <= 0) {
        b.TriangleFacing(a, bb, c, colour, up);
        return;
    }
    // A triangle may span the whole strip, so the two sides are cut separately: with a gap of 2,
    // one running from x = -4 to 4 leaves pieces over -4 to -2 and over 2 to 4.
    for (const float side : {-1.0f, 1.0f}) {
        Vector3 out[4];
        const int n = ClipTriangle(
            a, bb, c, [&](Vector3 p) { return side * p.x - gap; }, out);
        Pieces(b, out, n, colour, up);
    }
}

// A flat triangle facing `up`, less the part under the grass (y < 0), which the grass hides.
void TriangleAboveGrass(MeshBuilder& b, Vector3 a, Vector3 bb, Vector3 c, Vector4 colour,
                        Vector3 up) {
    Vector3 out[4];
    const int n = ClipTriangle(
        a, bb, c, [](Vector3 p) { return p.y; }, out);
    Pieces(b, out, n, colour, up);
}

// What a heightfield makes of each of its triangles: all of it, or only some.
using TriangleFn =
    std::function<void(MeshBuilder&, Vector3 a, Vector3 b, Vector3 c, Vector4 colour, Vector3 up)>;
void WholeTriangle(MeshBuilder& b, Vector3 a, Vector3 bb, Vector3 c, Vector4 colour, Vector3 up) {
    b.TriangleFacing(a, bb, c, colour, up);
}

// A heightfield patch over [x0, x1] x [z0, z1], n x m cells, top at height(x, z).
void Field(MeshBuilder& b, float x0, float x1, float z0, float z1, int n, int m,
           const std::function<float(float, float)>& height, const ColourFn& colour,
           const TriangleFn& triangle = WholeTriangle) {
    for (int i = 0; i < n; ++i)
        for (int j = 0; j < m; ++j) {
            // A cell's far edge and its neighbour's near edge come from the same expression, so
            // they meet exactly. height is asked again for shared corners and must repeat its
            // answer, or cracks would open.
            const float xa = glm::mix(x0, x1, float(i) / n),
                        xb = glm::mix(x0, x1, float(i + 1) / n);
            const float za = glm::mix(z0, z1, float(j) / m),
                        zb = glm::mix(z0, z1, float(j + 1) / m);
            const Vector3 a(xa, height(xa, za), za), bb(xb, height(xb, za), za),
                c(xb, height(xb, zb), zb), d(xa, height(xa, zb), zb);
            // This product points down when both ranges run upwards, hence the flip. The result
            // serves both halves of the cell as facing direction; it is not of unit length, so
            // colour gets a normalised copy.
            const Vector3 n1 = glm::cross(bb - a, c - a);
            const Vector3 up = glm::dot(n1, Vector3(0, 1, 0)) < 0 ? -n1 : n1;
            const Vector3 mid1 = (a + bb + c) / 3.0f, mid2 = (a + c + d) / 3.0f;
            triangle(b, a, bb, c, colour(mid1, glm::normalize(up)), up);
            triangle(b, a, c, d, colour(mid2, glm::normalize(up)), up);
        }
}

// The grass tile; `gap` leaves out the strip |x| < gap that a track covers.
std::shared_ptr<Mesh> Ground(float gap) {
    MeshBuilder b{"ground"};
    Field(
        b, -20, 20, -20, 20, 10, 10, [](float, float) { return 0.0f; },
        [](Vector3 p, Vector3) {
            const float v = ValueNoise(p * 0.12f);
            const Vector4 c = v < 0.5f ? glm::mix(kGrassB, kGrassA, v * 2)
                                       : glm::mix(kGrassA, kGrassC, (v - 0.5f) * 2);
            return Jitter(c, p, 0.06f);
        },
        [gap](MeshBuilder& m, Vector3 a, Vector3 bb, Vector3 c, Vector4 colour, Vector3 up) {
            TriangleOutside(m, a, bb, c, colour, up, gap);
        });
    // The skirt shows only at a block's open edges; its top would lie under the field.
    b.OpenBox({0, -0.6f, 0}, {20, 0.58f, 20}, Solid(Hex(0x6a5030)));
    return b.Build();
}

// A lumpy rock around the origin: an ellipsoid pushed in and out by noise.
void Rock(MeshBuilder& b, Vector3 centre, Vector3 radii, float seed) {
    const int rings = 5, segs = 8;
    auto P = [&](int r, int s) {
        // r runs from the bottom pole to the top one. s % segs makes the last segment end on the
        // very points, hash included, where the first began, which closes the rock.
        const float phi = math::kPi * float(r) / rings, th = 2 * math::kPi * float(s % segs) / segs;
        Vector3 d(std::sin(phi) * std::cos(th), -std::cos(phi), std::sin(phi) * std::sin(th));
        const float k = 0.78f + 0.4f * Hash(Vector3(float(r), float(s % segs), seed));
        // Without the fixed 0.9 the hash would put the pole at a different height in each segment.
        if (r == 0 || r == rings) return centre + radii * d * 0.9f;
        return centre + radii * d * k;
    };
    for (int r = 0; r < rings; ++r)
        for (int s = 0; s < segs; ++s) {
            const Vector3 a = P(r, s), bb = P(r, s + 1), c = P(r + 1, s + 1), d = P(r + 1, s);
            const Vector3 mid = (a + bb + c + d) * 0.25f;
            Vector4 col = mid.y > centre.y + radii.y * 0.3f ? kStoneLight : kStone;
            if (mid.y < centre.y - radii.y * 0.2f) col = kStoneDark;
            col = Jitter(col, mid, 0.15f);
            // At the bottom a and bb are both the pole, at the top c and d are, so the end rings
            // take one triangle per segment instead of two.
            if (r > 0) b.Triangle(a, bb, c, col, centre);
            if (r < rings - 1) b.Triangle(a, c, d, col, centre);
        }
}

void Blade(MeshBuilder& b, Vector3 base, float height, float lean, float yaw, Vector4 colour) {
    const Vector3 side(std::cos(yaw) * 0.06f, 0, std::sin(yaw) * 0.06f);
    const Vector3 tip =
        base + Vector3(std::sin(yaw + 1.3f) * lean, height, std::cos(yaw + 1.3f) * lean);
    const Vector3 n = glm::normalize(glm::cross(side, tip - base));
    // Both faces, since blades are seen from either side.
    b.TriangleFacing(base - side, base + side, tip, colour, n);
    b.TriangleFacing(base - side, base + side, tip, colour, -n);
}

std::shared_ptr<const Mesh> Make(std::string_view name) {
    MeshBuilder b{std::string(name)};
    if (name == "ground") return Ground(0);
    if (name == "track") {
        // Ragged edges: the outer cells dip under the grass where the noise says so; what
        // lies under the grass is left out.
        Field(
            b, -7, 7, -20, 20, 10, 14,
            [](float x, float z) {
                // Every corner at |x| <= 5.6 is solid: kTrackSolidHalfWidth keeps inside that.
                const float edge = std::abs(x) - 5.5f - 1.5f * ValueNoise({z * 0.4f, 1.7f, x});
                // Two levels with nothing between. From a corner at 0.03 to one at -0.05,
                // TriangleAboveGrass cuts at 0.03 / 0.08 = 0.375 of the way, so earth that is
                // solid at 5.6 and dips at 7 ends 6.125 from the middle.
                return edge > 0 ? -0.05f : 0.03f;
            },
            [](Vector3 p, Vector3) {
                // Broad light and dark patches of trodden earth, and hoof-beaten lanes.
                const float v = ValueNoise(p * 0.22f + Vector3(4.1f));
                Vector4 c =
                    glm::mix(kDirt, v > 0.5f ? kDirtLight : kDirtDark, std::abs(v - 0.5f) * 1.2f);
                // Marks lanes centred 0.7, 3.5 and 6.3 from the middle. Field asks for colour at
                // triangle centres: in the cell from 0 to 1.4 these lie at 0.467 and 0.933, both
                // within 0.3 of 0.7, so whole columns 1.4 wide turn darker, with lighter ones
                // between.
                if (std::abs(std::fmod(std::abs(p.x) + 0.7f, 2.8f) - 1.4f) < 0.3f)
                    c = glm::mix(c, kDirtDark, 0.25f);
                return Jitter(c, p, 0.05f);
            },
            TriangleAboveGrass);
    } else if (name == "grass") {
        for (int i = 0; i < 7; ++i) {
            const float a = i * 2.4f;
            Blade(b, {std::cos(a) * 0.15f, 0, std::sin(a) * 0.15f},
                  0.45f + 0.25f * Hash(Vector3(float(i))), 0.15f, a, i % 2 ? kGrassA : kLeafLight);
        }
    } else if (name == "flowers") {
        for (int i = 0; i < 5; ++i) {
            const float a = i * 1.9f;
            const Vector3 base(std::cos(a) * 0.3f, 0, std::sin(a) * 0.3f);
            Blade(b, base, 0.4f, 0.05f, a, kLeaf);
            const Vector4 petal =
                i % 3 == 0 ? Hex(0xfff060) : (i % 3 == 1 ? Hex(0xffffff) : Hex(0xff7aa8));
            b.Ellipsoid(base + Vector3(0, 0.42f, 0), {0.09f, 0.05f, 0.09f}, 3, 6, Solid(petal));
        }
    } else if (name == "rock") {
        // The bottom pole lies 0.9 of the radius below the centre, here at 0.4 - 0.45 = -0.05. The
        // larger rocks are sunk a little too, so none of them hovers.
        Rock(b, {0, 0.4f, 0}, {0.6f, 0.5f, 0.55f}, 1);
    } else if (name == "rockLarge") {
        Rock(b, {0, 0.8f, 0}, {1.2f, 1.0f, 1.0f}, 2);
        Rock(b, {0.9f, 0.35f, 0.4f}, {0.5f, 0.4f, 0.45f}, 3);
    } else if (name == "boulder") {
        Rock(b, {0, 1.4f, 0}, {2.0f, 1.7f, 1.8f}, 4);
        Rock(b, {-1.6f, 0.5f, 0.8f}, {0.8f, 0.6f, 0.7f}, 5);
    } else if (name == "tree") {
        b.Frustum({0, 0, 0}, {0, 3.2f, 0}, 0.35f, 0.22f, 7,
                  [](Vector3 p, Vector3) { return Jitter(kBark, p, 0.2f); });
        b.Frustum({0, 2.2f, 0}, {0.9f, 3.4f, 0.2f}, 0.14f, 0.08f, 5, Solid(kBark));
        const Vector3 blobs[] = {{0, 4.3f, 0},
                                 {0.9f, 3.9f, 0.3f},
                                 {-0.8f, 3.8f, -0.2f},
                                 {0.1f, 3.6f, 0.9f},
                                 {0, 5.2f, 0.1f}};
        const float sizes[] = {1.6f, 1.1f, 1.1f, 1.0f, 1.0f};
        for (int i = 0; i < 5; ++i)
            b.Ellipsoid(blobs[i], Vector3(sizes[i]), 4, 7, [](Vector3 p, Vector3 n) {
                return Jitter(n.y > 0.3f ? kLeafLight : (n.y < -0.3f ? kLeafDark : kLeaf), p,
                              0.12f);
            });
    } else if (name == "acacia") {
        b.Frustum({0, 0, 0}, {0.3f, 3.6f, 0}, 0.3f, 0.18f, 6, Solid(kBark));
        b.Frustum({0.3f, 3.4f, 0}, {-1.6f, 5.2f, 0.3f}, 0.16f, 0.08f, 5, Solid(kBark));
        b.Frustum({0.3f, 3.4f, 0}, {1.9f, 5.4f, -0.4f}, 0.16f, 0.08f, 5, Solid(kBark));
        const Vector3 tops[] = {{0, 5.9f, 0}, {-1.8f, 5.6f, 0.3f}, {2.0f, 5.8f, -0.4f}};
        const Vector3 radii[] = {{2.6f, 0.55f, 2.2f}, {1.6f, 0.45f, 1.4f}, {1.6f, 0.45f, 1.5f}};
        for (int i = 0; i < 3; ++i)
            b.Ellipsoid(tops[i], radii[i], 3, 9, [](Vector3 p, Vector3 n) {
                return Jitter(n.y > 0.2f ? Hex(0x7aa83c) : Hex(0x4e7a2a), p, 0.12f);
            });
    } else if (name == "bush") {
        const Vector3 blobs[] = {{0, 0.5f, 0}, {0.6f, 0.4f, 0.2f}, {-0.55f, 0.38f, -0.1f}};
        for (int i = 0; i < 3; ++i)
            b.Ellipsoid(blobs[i], Vector3(0.7f - 0.15f * (i > 0)), 3, 7, [](Vector3 p, Vector3 n) {
                return Jitter(n.y > 0.3f ? kLeafLight : kLeaf, p, 0.15f);
            });
    } else if (name == "log") {
        // The log is modelled upright along y, then laid on its side and raised by its larger
        // radius to rest on the ground. The colour function tells the sawn ends by normals along
        // that original axis.
        b.SetTransform({0, 0.45f, 0}, math::Euler(0, 0, 90));
        b.Frustum({0, -2, 0}, {0, 2, 0}, 0.45f, 0.42f, 9, [](Vector3 p, Vector3 n) {
            if (std::abs(n.y) > 0.9f)
                return std::abs(p.x) + std::abs(p.z) < 0.2f ? kBarkDark : kWood;
            return Jitter(std::fmod(std::abs(p.y * 3), 1.0f) < 0.2f ? kBarkDark : kBark, p, 0.15f);
        });
        b.Frustum({0, 0.8f, 0.3f}, {0, 0.9f, 0.75f}, 0.12f, 0.08f, 5, Solid(kBark));
    } else if (name == "wall") {
        // Staggered stones in three courses.
        for (int row = 0; row < 3; ++row) {
            const float h = 0.46f, y = row * h + h * 0.5f;
            const float offset = row % 2 ? 0.5f : 0.0f;
            // The middle course starts half a stone early, at -3.5; clipping to -3 and 3 leaves a
            // stone half a unit wide at both ends, so its joints do not line up with those above
            // and below.
            for (float x = -3 - offset; x < 3; x += 1.0f) {
                const float x0 = std::max(x, -3.0f), x1 = std::min(x + 1.0f, 3.0f);
                if (x1 - x0 < 0.1f) continue;
                const Vector3 c((x0 + x1) * 0.5f, y, 0);
                const float t = Hash(c);
                const Vector4 col = t < 0.33f ? kStoneDark : (t < 0.66f ? kStone : kStoneLight);
                // The trimmed half sizes leave joints of 0.06 and 0.05 between stones.
                b.Box(c, {(x1 - x0) * 0.5f - 0.03f, h * 0.5f - 0.025f, 0.4f - 0.04f * t},
                      Solid(col));
            }
        }
        // The courses end at 3 * 0.46 = 1.38, just where the underside of this slab is: 1.42 -
        // 0.04.
        b.Box({0, 1.42f, 0}, {3.02f, 0.04f, 0.42f}, Solid(kStoneLight));
    } else if (name == "water") {
        Field(
            b, -5, 5, -5, 5, 8, 8, [](float, float) { return 0.0f; },
            [](Vector3 p, Vector3) {
                const float v = ValueNoise(p * 0.7f);
                return v > 0.62f ? Hex(0x7ac8f0) : (v < 0.35f ? Hex(0x2a7ab8) : Hex(0x3c96d2));
            });
    } else if (name == "valleyRight" || name == "valleyLeft") {
        const float side = name == "valleyRight" ? 1.0f : -1.0f;
        auto h = [side](float x, float z) {
            const float d = x * side;  // distance out from the edge
            // Under the ground's edge a little below the field, so the two never fight.
            const float drop = d <= 0 ? -0.02f : -std::min(d * 1.6f, 9.0f);
            // The slope falls 1.6 per unit and bottoms out at -9, reached 5.625 units out. Bumps
            // start beyond 0.5 so that the lip stays straight along the ground's edge.
            return drop - (d > 0.5f ? 0.4f * ValueNoise({x * 0.7f, z * 0.5f, 3.0f}) : 0.0f);
        };
        const float x0 = side > 0 ? -1 : -7, x1 = side > 0 ? 7 : 1;
        Field(b, x0, x1, -10, 10, 8, 10, h, [side](Vector3 p, Vector3 n) {
            if (p.x * side < 0.2f) return kGrassA;
            return Jitter(n.y > 0.75f ? kDirtDark : Hex(0x8a6a48), p, 0.2f);
        });
    } else if (name == "coinBox") {
        const float s = 0.6f;
        b.Box({0, s, 0}, {s, s, s}, [](Vector3 p, Vector3) {
            // Plank lines.
            return std::fmod(std::abs(p.y) * 5, 1.0f) < 0.12f ? kBarkDark : Jitter(kWood, p, 0.1f);
        });
        for (int i = 0; i < 4; ++i) {
            const Quaternion q = math::Euler(0, 90.0f * i, 0);
            // One coin per side: q turns offset and disc together. The disc stands 0.01 off the
            // planks and the ring 0.005 further out, so that the flat surfaces do not fight for
            // the same depth.
            b.SetTransform(q * Vector3(0, s, s + 0.01f), q * math::Euler(90, 0, 0));
            b.Disc({0, 0, 0}, 0.32f, 14, Solid(Hex(0xffc820)));
            b.SetTransform(q * Vector3(0, s, s + 0.015f), q * math::Euler(90, 0, 0));
            b.Ring({0, 0, 0}, 0.2f, 0.26f, 14, Solid(Hex(0xd89a10)));
        }
        b.ResetTransform();
        for (float x : {-s, s})
            for (float z : {-s, s}) b.Box({x, s, z}, {0.07f, s + 0.01f, 0.07f}, Solid(kBarkDark));
    } else if (name == "coin") {
        b.SetTransform({0, 0, 0}, math::Euler(90, 0, 0));
        b.Frustum({0, -0.06f, 0}, {0, 0.06f, 0}, 0.4f, 0.4f, 16, [](Vector3, Vector3 n) {
            return std::abs(n.y) > 0.9f ? Hex(0xffcc30) : Hex(0xd89a10);
        });
        for (float y : {0.065f, -0.065f}) {
            // The coin's faces lie at 0.06 either way and the rings 0.005 beyond; the opposite
            // turn makes the back ring look outwards.
            b.SetTransform({0, 0, y}, math::Euler(y > 0 ? 90.0f : -90.0f, 0, 0));
            b.Ring({0, 0, 0}, 0.24f, 0.3f, 16, Solid(Hex(0xe8a818)));
        }
    } else if (name == "catchZone") {
        const int dashes = 16;
        for (int i = 0; i < dashes; ++i) {
            // A dash fills 0.6 of its 22.5 degree share: 13.5 degrees drawn, 9 left open. It is
            // split into three pieces of 4.5 degrees to follow the circle.
            const float a0 = 2 * math::kPi * i / dashes, a1 = a0 + 2 * math::kPi / dashes * 0.6f;
            for (int k = 0; k < 3; ++k) {
                const float t0 = glm::mix(a0, a1, k / 3.0f), t1 = glm::mix(a0, a1, (k + 1) / 3.0f);
                const Vector3 d0(std::cos(t0), 0, std::sin(t0)), d1(std::cos(t1), 0, std::sin(t1));
                const Vector4 dash = Hex(0xffe040);
                b.TriangleFacing(d0 * 2.4f, d0 * 2.75f, d1 * 2.75f, dash, {0, 1, 0});
                b.TriangleFacing(d0 * 2.4f, d1 * 2.75f, d1 * 2.4f, dash, {0, 1, 0});
            }
        }
        b.Disc({0, -0.01f, 0}, 2.45f, 24, Solid(Hex(0xfff4a0, 0.35f)));
    } else if (name == "shadow") {
        b.Disc({0, 0, 0}, 1, 20, Solid({1, 1, 1, 1}));
    } else {
        return nullptr;
    }
    return b.Build();
}

}  // namespace

std::shared_ptr<const Mesh> MeshFor(std::string_view name) {
    // std::less<> lets find take the string_view without building a string. The meshes are const
    // because everyone asking for a name shares the same one.
    static std::map<std::string, std::shared_ptr<const Mesh>, std::less<>> cache;
    auto it = cache.find(name);
    if (it != cache.end()) return it->second;
    auto mesh = Make(name);
    // Failures are not cached, so an unknown name is tried and logged again at each call.
    if (!mesh) {
        Log::Warning("Art: no mesh named " + std::string(name));
        return nullptr;
    }
    return cache[std::string(name)] = mesh;
}

std::shared_ptr<const Mesh> GroundUnderTrack(float xScale) {
    static std::map<float, std::shared_ptr<const Mesh>> cache;
    auto& mesh = cache[xScale];
    // Stretching the mesh by xScale widens the gap too, so the scale is divided out: at 2 the mesh
    // gets half the gap, which comes out as kTrackSolidHalfWidth again. The floor of 0.01 prevents
    // a division by zero.
    if (!mesh) mesh = Ground(kTrackSolidHalfWidth / std::max(xScale, 0.01f));
    return mesh;
}

Material* MaterialFor(std::string_view name) {
    if (name == "water") return GetMaterial("Water");
    if (name == "catchZone") return GetMaterial("CatchZone");
    if (name == "shadow") return GetMaterial("Shadow");
    if (name == "ground" || name == "track" || name.starts_with("valley"))
        return GetMaterial("Ground");
    if (name == "coin") return GetMaterial("Coin");
    if (name == "tree" || name == "acacia" || name == "bush" || name == "grass" ||
        name == "flowers")
        return GetMaterial("Foliage");
    // Whatever is not listed above, unknown names included, ends up here.
    return GetMaterial("Props");
}

GameObject& AddProp(World& world, GameObject* parent, std::string_view mesh, std::string name,
                    Vector3 localPosition) {
    GameObject& go = world.CreateObject(std::move(name));
    if (parent) go.transform().SetParent(&parent->transform(), false);
    go.transform().SetLocalPosition(localPosition);
    auto& r = go.AddComponent<MeshRenderer>();
    // An unknown mesh name still yields an object, with a null mesh.
    r.mesh = MeshFor(mesh);
    r.material = MaterialFor(mesh);
    return go;
}

GameObject& BuildAlertSign(GameObject& parent, float height) {
    // Built once, on the first call; later signs share it, so nothing that depends on parent or
    // height may go into the mesh.
    static std::shared_ptr<const Mesh> mesh = [] {
        MeshBuilder b("AlertSign");
        // A warning triangle, thick enough to read from any side, with "!" on both faces.
        const float r = 0.55f, depth = 0.08f;
        Vector3 corners[3];
        for (int i = 0; i < 3; ++i) {
            const float a = math::kPi * 0.5f + i * 2 * math::kPi / 3;
            corners[i] = {std::cos(a) * r, std::sin(a) * r, 0};
        }
        const Vector4 red = Hex(0xe8302a), yellow = Hex(0xffd21e), black = Hex(0x1a1a1a);
        for (float side : {-1.0f, 1.0f}) {
            const Vector3 off(0, 0, side * depth);
            b.TriangleFacing(corners[0] + off, corners[1] + off, corners[2] + off, red,
                             {0, 0, side});
            const Vector3 off2(0, 0, side * (depth + 0.005f));
            b.TriangleFacing(corners[0] * 0.75f + off2, corners[1] * 0.75f + off2,
                             corners[2] * 0.75f + off2, yellow, {0, 0, side});
            const float z = side * (depth + 0.012f);
            b.Quad({-0.045f, 0.3f, z}, {0.045f, 0.3f, z}, {0.035f, -0.08f, z}, {-0.035f, -0.08f, z},
                   [&](Vector3, Vector3) { return black; });
            b.Quad({-0.045f, -0.14f, z}, {0.045f, -0.14f, z}, {0.045f, -0.23f, z},
                   {-0.045f, -0.23f, z}, [&](Vector3, Vector3) { return black; });
        }
        for (int i = 0; i < 3; ++i) {
            const Vector3 a = corners[i], c = corners[(i + 1) % 3];
            b.Quad(a + Vector3(0, 0, -depth), c + Vector3(0, 0, -depth), c + Vector3(0, 0, depth),
                   a + Vector3(0, 0, depth), Solid(red));
        }
        return b.Build();
    }();
    GameObject& go = parent.world().CreateObject("Alert");
    go.transform().SetParent(&parent.transform(), false);
    go.transform().SetLocalPosition({0, height, 0});
    // Two objects: the outer one holds the height and the Animator, the inner one is what the pose
    // moves. The pose writes the local position outright and would wipe out the height if both
    // were one.
    GameObject& sign = parent.world().CreateObject("AlertSign");
    sign.transform().SetParent(&go.transform(), false);
    auto& r = sign.AddComponent<MeshRenderer>();
    r.mesh = mesh;
    r.material = GetMaterial("Glow");
    auto& anim = go.AddComponent<Animator>();
    anim.triggers = {"alert"};
    Transform* t = &sign.transform();
    anim.pose = [t](Animator& a) {
        if (a.state != "alert") {
            t->SetLocalScale(Vector3(1));
            return;
        }
        // Pops up with an overshoot, then throbs and wobbles to draw the eye.
        const float s = a.stateTime;
        // Grows evenly to 1.35 at a state time of 0.25; the second formula starts from the same
        // 1.35 and dies away towards 1, with about 1.05 left at 0.5. The throb then multiplies the
        // result by 0.9 to 1.1.
        float scale = s < 0.25f ? 1.35f * (s / 0.25f) : 1 + 0.35f * std::exp(-(s - 0.25f) * 8);
        scale *= 1 + 0.1f * std::sin(s * 12);
        t->SetLocalScale(Vector3(scale));
        t->SetLocalPosition({0, 0.12f * std::sin(s * 5), 0});
        t->SetLocalEulerAngles({0, 0, 8 * std::sin(s * 9)});
    };
    // Handed back switched off: the caller has to activate it, and the sign moves just while the
    // Animator's state is "alert".
    go.SetActive(false);
    return go;
}

}  // namespace vt::art
