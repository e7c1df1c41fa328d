/*
 * Makes repeatable noise out of Hash, which depends on nothing but the point given. ValueNoise
 * blends the hashes at the corners of a unit cell, while the cell functions scatter one feature
 * point in each unit cell and compare distances to them.
 */
#include "scene/art/Noise.h"

#include <cmath>

namespace vt::art {

float Hash(Vector3 p) {
    float h = std::sin(glm::dot(p, Vector3(127.1f, 311.7f, 74.7f))) * 43758.5453f;
    // Subtracting the floor keeps negatives in range too: -2.3 gives 0.7.
    return h - std::floor(h);
}

namespace {
Vector3 Hash3(Vector3 p) {
    return {Hash(p), Hash(p + Vector3(19.19f, 7.7f, 3.3f)), Hash(p + Vector3(5.1f, 41.3f, 11.7f))};
}
}  // namespace

float ValueNoise(Vector3 p) {
    const Vector3 i = glm::floor(p), f = p - i;
    // These weights have zero slope at both ends, so no crease shows between cells; 0.25 becomes
    // 0.156.
    const Vector3 u = f * f * (3.0f - 2.0f * f);
    auto h = [&](float x, float y, float z) { return Hash(i + Vector3(x, y, z)); };
    const float x00 = glm::mix(h(0, 0, 0), h(1, 0, 0), u.x),
                x10 = glm::mix(h(0, 1, 0), h(1, 1, 0), u.x);
    const float x01 = glm::mix(h(0, 0, 1), h(1, 0, 1), u.x),
                x11 = glm::mix(h(0, 1, 1), h(1, 1, 1), u.x);
    return glm::mix(glm::mix(x00, x10, u.y), glm::mix(x01, x11, u.y), u.z);
}

float ValueNoise2(Vector2 p) { return ValueNoise({p.x, p.y, 0.5f}); }

namespace {
void TwoNearest(Vector3 p, float& f1, float& f2) {
    const Vector3 i = glm::floor(p);
    f1 = f2 = 1e9f;
    for (int x = -1; x <= 1; ++x)
        for (int y = -1; y <= 1; ++y)
            for (int z = -1; z <= 1; ++z) {
                const Vector3 cell = i + Vector3(x, y, z);
                // Each coordinate stays between 0.15 and 0.85 of its cell, so features of
                // neighbouring cells cannot meet.
                const Vector3 feature = cell + 0.15f + 0.7f * Hash3(cell);
                const float d = glm::length(p - feature);
                if (d < f1) {
                    // The old nearest must move down to second place before it is overwritten.
                    f2 = f1;
                    f1 = d;
                } else if (d < f2) {
                    f2 = d;
                }
            }
}
}  // namespace

float CellDistance(Vector3 p) {
    float f1, f2;
    TwoNearest(p, f1, f2);
    return f1;
}

float CellEdge(Vector3 p) {
    float f1, f2;
    TwoNearest(p, f1, f2);
    // Distances 0.3 and 0.5 give 0.2; equal ones give 0, the border.
    return f2 - f1;
}

}  // namespace vt::art
