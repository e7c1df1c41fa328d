/*
 * Checks ray::Box and ray::Capsule, which tell whether a ray enters a shape and fill an Entry with
 * the distance and surface normal there. A randomized test casts rays at four shapes and measures
 * the results against the distance functions below. Two table tests then pin down the borders with
 * hand-worked numbers, such as rays that stop short, start inside or meet a seam. In all of them a
 * ray that starts inside must not hit, and the entry is read only after a hit.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <random>
#include <vector>

#include "platform/physics/RayShapes.h"

namespace vt::test {
namespace {

// Signed distances to the exact shapes: the truth the ray tests are held to.
float BoxDistance(Vector3 p, Vector3 half) {
    // Each component of q is how far p lies beyond a pair of faces, negative between them.
    // Outside, the length of the positive part is the distance, also round edges and corners;
    // inside, the largest component gives the depth to the nearest face. With half (1.5, 0.5, 4)
    // the centre gives -0.5.
    Vector3 q = glm::abs(p) - half;
    return glm::length(glm::max(q, Vector3{0, 0, 0})) + std::min(std::max({q.x, q.y, q.z}), 0.0f);
}
float CapsuleDistance(Vector3 p, int axis, float radius, float halfSegment) {
    Vector3 onAxis{0, 0, 0};
    // The nearest point of the segment; with halfSegment 0 it is the origin, which makes the shape
    // a sphere.
    onAxis[axis] = std::clamp(p[axis], -halfSegment, halfSegment);
    return glm::length(p - onAxis) - radius;
}

// Rays aimed near each shape, about half of them hitting it. A hit lies on the surface, no
// point of the ray before it is inside, and the normal points straight out; a miss never
// comes inside the shape.
TEST(RayShapes, HitsAreTheFirstEntryAndMissesStayOutside) {
    struct Shape {
        const char* name;
        std::function<float(Vector3)> distance;
        std::function<bool(Vector3, Vector3, float, ray::Entry&)> cast;
    };
    const Shape shapes[] = {
        {"box",
         [](Vector3 p) {
             return BoxDistance(p, {1.5f, 0.5f, 4});
         },
         [](Vector3 o, Vector3 d, float len, ray::Entry& e) {
             return ray::Box(o, d, {1.5f, 0.5f, 4}, len, e);
         }},
        {"capsule y", [](Vector3 p) { return CapsuleDistance(p, 1, 0.6f, 0.9f); },
         [](Vector3 o, Vector3 d, float len, ray::Entry& e) {
             return ray::Capsule(o, d, 1, 0.6f, 0.9f, len, e);
         }},
        {"capsule x", [](Vector3 p) { return CapsuleDistance(p, 0, 0.4f, 1.0f); },
         [](Vector3 o, Vector3 d, float len, ray::Entry& e) {
             return ray::Capsule(o, d, 0, 0.4f, 1.0f, len, e);
         }},
        {"sphere", [](Vector3 p) { return CapsuleDistance(p, 2, 0.5f, 0); },
         [](Vector3 o, Vector3 d, float len, ray::Entry& e) {
             return ray::Capsule(o, d, 2, 0.5f, 0, len, e);
         }},
    };
    std::mt19937 rng(7);
    std::uniform_real_distribution<float> u(-1, 1);
    const float len = 20;
    for (const Shape& shape : shapes) {
        int hits = 0, misses = 0;
        for (int i = 0; i < 1000; ++i) {
            Vector3 o{u(rng) * 8, u(rng) * 8, u(rng) * 8};
            Vector3 d = glm::normalize(Vector3{u(rng), u(rng), u(rng)} * 1.5f - o);
            ray::Entry e{};
            bool hit = shape.cast(o, d, len, e);
            if (shape.distance(o) <= 0) {
                EXPECT_FALSE(hit) << shape.name << " ray " << i << " starts inside";
                continue;
            }
            // A miss is searched over its whole length, a hit only before e.t. The samples stop
            // one short of the end, so the entry point itself is left to the checks below.
            float end = hit ? e.t : len;
            float deepest = 1e9f;
            for (int k = 0; k < 2000; ++k)
                deepest = std::min(deepest, shape.distance(o + d * (end * k / 2000)));
            EXPECT_GT(deepest, hit ? -1e-4f : -1e-2f)
                << shape.name << " ray " << i << " passes inside";
            if (!hit) {
                ++misses;
                continue;
            }
            ++hits;
            Vector3 p = o + d * e.t;
            EXPECT_NEAR(shape.distance(p), 0, 1e-4f) << shape.name << " ray " << i;
            EXPECT_NEAR(glm::length(e.normal), 1, 1e-5f) << shape.name << " ray " << i;
            EXPECT_LT(glm::dot(e.normal, d), 0) << shape.name << " ray " << i;
            // A step of 0.01 along the normal must gain the full 0.01 in distance; a tilted normal
            // would gain less.
            EXPECT_NEAR(shape.distance(p + e.normal * 0.01f), 0.01f, 1e-4f)
                << shape.name << " ray " << i;
        }
        // Shows that both branches above were really exercised; rays that start inside count as
        // neither.
        EXPECT_GT(hits, 100) << shape.name;
        EXPECT_GT(misses, 100) << shape.name;
    }
}

struct Case {
    const char* name;
    Vector3 origin, dir;
    float maxT;
    bool hit;
    float t;
    Vector3 normal;
};

// The top is at y = 1, so a ray from y = 5 reaches it at t = 4 and a limit of 3.9 falls short. A
// ray running exactly in the face plane x = 1 counts as a hit.
TEST(RayShapes, BoxEdgeCases) {
    const Vector3 half{1, 1, 1};
    const Case cases[] = {
        {"straight down onto the top", {0, 5, 0}, {0, -1, 0}, 100, true, 4, {0, 1, 0}},
        {"too short", {0, 5, 0}, {0, -1, 0}, 3.9f, false, 0, {}},
        {"starts inside", {0, 0.5f, 0}, {0, -1, 0}, 100, false, 0, {}},
        {"points away", {0, 5, 0}, {0, 1, 0}, 100, false, 0, {}},
        {"parallel, beside", {2, 5, 0}, {0, -1, 0}, 100, false, 0, {}},
        {"along a face plane", {1, 5, 0}, {0, -1, 0}, 100, true, 4, {0, 1, 0}},
        {"from the side", {-6, 0, 0.5f}, {1, 0, 0}, 100, true, 5, {-1, 0, 0}},
    };
    for (const Case& c : cases) {
        ray::Entry e;
        ASSERT_EQ(ray::Box(c.origin, c.dir, half, c.maxT, e), c.hit) << c.name;
        if (!c.hit) continue;
        EXPECT_NEAR(e.t, c.t, 1e-5f) << c.name;
        EXPECT_EQ(e.normal, c.normal) << c.name;
    }
}

// The top cap ends at y = 3, so t is 7 from y = 10. At y = 2.5 the ray passes 0.5 above the cap's
// centre and meets the surface at x = sqrt(1 - 0.25), about 0.866, so t is about 4.134.
TEST(RayShapes, CapsuleEdgeCases) {
    // Upright: radius 1, the segment from y = -2 to 2.
    const Case cases[] = {
        {"onto the top cap", {0, 10, 0}, {0, -1, 0}, 100, true, 7, {0, 1, 0}},
        {"onto the side", {5, 0, 0}, {-1, 0, 0}, 100, true, 4, {1, 0, 0}},
        {"onto the side at the seam", {5, 2, 0}, {-1, 0, 0}, 100, true, 4, {1, 0, 0}},
        {"above the seam: the cap",
         {5, 2.5f, 0},
         {-1, 0, 0},
         100,
         true,
         5 - std::sqrt(0.75f),
         {std::sqrt(0.75f), 0.5f, 0}},
        {"down past the side", {1.5f, 10, 0}, {0, -1, 0}, 100, false, 0, {}},
        {"starts inside the cap", {0, 2.5f, 0}, {0, 1, 0}, 100, false, 0, {}},
        {"starts inside the side", {0.5f, -1, 0}, {1, 0, 0}, 100, false, 0, {}},
        {"too short", {0, 10, 0}, {0, -1, 0}, 6.9f, false, 0, {}},
        {"points away", {0, 10, 0}, {0, 1, 0}, 100, false, 0, {}},
    };
    for (const Case& c : cases) {
        ray::Entry e;
        ASSERT_EQ(ray::Capsule(c.origin, c.dir, 1, 1, 2, c.maxT, e), c.hit) << c.name;
        if (!c.hit) continue;
        EXPECT_NEAR(e.t, c.t, 1e-5f) << c.name;
        EXPECT_NEAR(glm::distance(e.normal, c.normal), 0, 1e-5f) << c.name;
    }
}

}  // namespace
}  // namespace vt::test
