#include "scene/LevelArt.h"

#include <algorithm>
#include <cmath>

#include "platform/render/MeshRenderer.h"
#include "scene/art/PropArt.h"

namespace vt::scene {
namespace {

// The art meshes' own sizes (see PropArt.h).
constexpr float kGroundTile = 40, kTrackLength = 40, kSlopeLength = 20, kWaterTile = 10,
                kLogLength = 4, kWallLength = 6, kCoinBox = 1.2f;

GameObject& Visual(GameObject& parent, const char* mesh, Vector3 pos, Vector3 scale,
                   float yaw = 0) {
    GameObject& g = GameObject::Create(mesh);
    g.transform().SetParent(&parent.transform(), false);
    g.transform().SetLocalPosition(pos);
    g.transform().SetLocalScale(scale);
    if (yaw != 0) g.transform().SetLocalEulerAngles({0, yaw, 0});
    auto& r = g.AddComponent<MeshRenderer>();
    r.mesh = art::MeshFor(mesh);
    r.material = art::MaterialFor(mesh);
    return g;
}

// Tiles of `tile` length along z covering `length`, centred on the parent. A length no level
// of ours has gets longer tiles, not more of them.
constexpr int kMaxTiles = 1024;

template <class Fn>
void AlongZ(float length, float tile, Fn fn) {
    const float wanted = std::ceil(length / tile - 0.01f);
    int n = wanted < kMaxTiles ? std::max(1, int(wanted)) : kMaxTiles;
    float step = length / n;
    for (int i = 0; i < n; ++i) fn(-length / 2 + step * (i + 0.5f), step / tile);
}

}  // namespace

void BuildGroundVisual(GameObject& parent, float width, float length) {
    AlongZ(length, kGroundTile, [&](float z, float s) {
        GameObject& g = Visual(parent, "ground", {0, 0, z}, {width / kGroundTile, 1, s});
        g.GetComponent<MeshRenderer>()->mesh = art::GroundUnderTrack(width / kGroundTile);
    });
    AlongZ(length, kTrackLength, [&](float z, float s) {
        Visual(parent, "track", {0, 0, z}, {1, 1, s});
    });
}

void BuildSlopeVisual(GameObject& parent, bool right, float width, float length) {
    // The art's slope starts at the ground's edge and falls away by itself.
    (void)width;
    AlongZ(length, kSlopeLength, [&](float z, float s) {
        Visual(parent, right ? "valleyRight" : "valleyLeft", {0, 0, z}, {1, 1, s});
    });
}

void BuildWaterVisual(GameObject& parent, float width, float length) {
    AlongZ(length, kGroundTile, [&](float z, float s) {
        // The split counts in 40-unit ground tiles while the water mesh is 10 long, so a full tile
        // needs a z scale of 4.
        Visual(parent, "water", {0, 0, z}, {width / kWaterTile, 1, s * kGroundTile / kWaterTile});
    });
}

void BuildRock(GameObject& parent, float size) {
    const char* mesh = size < 1.6f ? "rock" : size < 2.6f ? "rockLarge" : "boulder";
    // The size each mesh has at scale 1, picked by the same limits as the mesh: size 2.4 draws
    // rockLarge at 1.2.
    float base = size < 1.6f ? 1 : size < 2.6f ? 2 : 3.5f;
    Visual(parent, mesh, {0, 0, 0}, Vector3(size / base));
}

void BuildTree(GameObject& parent, float size, bool acacia) {
    Visual(parent, acacia ? "acacia" : "tree", {0, 0, 0},
           Vector3(std::clamp(size / 2, 0.7f, 2.2f)));
}

void BuildLog(GameObject& parent, float length) {
    // The log mesh lies along x; the collider lies along z.
    Visual(parent, "log", {0, 0, 0}, {length / kLogLength, 1, 1}, 90);
}

void BuildWall(GameObject& parent, float length) {
    Visual(parent, "wall", {0, 0, 0}, {length / kWallLength, 1.7f, 1});
}

void BuildBush(GameObject& parent, float size) { Visual(parent, "bush", {0, 0, 0}, Vector3(size)); }

void BuildCoinBox(GameObject& parent, float size) {
    Visual(parent, "coinBox", {0, -size / 2, 0}, Vector3(size / kCoinBox));
}

}  // namespace vt::scene
