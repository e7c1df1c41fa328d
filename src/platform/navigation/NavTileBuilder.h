#pragma once
// Turns the ground and obstacles around one tile into Detour tile data with Recast.
#include <map>
#include <utility>
#include <vector>

#include "platform/math/Math.h"

namespace vt {

// A solid box in world space: centre, rotation and half extents.
struct NavBox {
    Vector3 centre{0, 0, 0};
    Quaternion rotation{1, 0, 0, 0};
    Vector3 half{0.5f, 0.5f, 0.5f};
    Vector3 lo{0, 0, 0}, hi{0, 0, 0};  // world bounds
};

struct NavBuildSettings {
    float tileSize = 8;       // world units per tile side: one tile is a small slice of a frame
    float cellSize = 0.4f;    // horizontal voxel: coarse enough to build a tile in a frame
    float cellHeight = 0.2f;  // vertical voxel
    float agentRadius = 0.8f;
    float agentHeight = 2;
    float agentClimb = 0.5f;
    float maxSlope = 45;  // degrees
    int maxPolysPerTile = 512;
};

class NavTileBuilder {
public:
    explicit NavTileBuilder(const NavBuildSettings& settings) : settings_(settings) {}

    // World bounds a tile's geometry must be gathered from (the tile and its border).
    void GatherBounds(int tx, int tz, Vector3& lo, Vector3& hi) const;
    // Builds tile (tx, tz) from the walkable tops of `ground`, with `carve` cut out. Returns
    // false when nothing walkable is left; `data` is then empty. The data is allocated
    // with dtAlloc and handed over (Detour frees it with the tile).
    // With `tooManyPolys`, a tile over the polygon bound is flagged there instead of warned
    // about (a build ahead of need warns only when its tile is taken).
    bool Build(int tx, int tz, const std::vector<const NavBox*>& ground,
               const std::vector<const NavBox*>& carve, unsigned char*& data, int& size,
               bool* tooManyPolys = nullptr) const;
    static void WarnTooManyPolys(int tx, int tz);

private:
    int BorderCells() const;
    NavBuildSettings settings_;
};

// The boxes a tile is built from, as their bits in order (the ground's count first): Recast
// gives the same bytes for the same input.
std::vector<float> TileInput(const std::vector<const NavBox*>& ground,
                             const std::vector<const NavBox*>& carve);
// Bit for bit the same input.
bool SameTileInput(const std::vector<float>& a, const std::vector<float>& b);

// Tiles as built, kept so that the same ground need not be built twice: a scene load builds the
// start of the track anew from the same level, and Recast gives the same bytes for the same
// boxes. An entry is taken only for exactly the boxes it was built from (compared bit for bit),
// so a moved, added or removed box, or a tile built for other ground, is built afresh.
class NavTileCache {
public:
    // The kept tile's data, copied with dtAlloc for Detour to own, when it was built from
    // exactly these boxes; false when nothing fits.
    bool Take(int tx, int tz, const std::vector<const NavBox*>& ground,
              const std::vector<const NavBox*>& carve, unsigned char*& data, int& size) const;
    // Keeps a copy of a built tile (before Detour patches its links into it); one entry a tile.
    void Keep(int tx, int tz, const std::vector<const NavBox*>& ground,
              const std::vector<const NavBox*>& carve, const unsigned char* data, int size);
    size_t size() const { return tiles_.size(); }

private:
    struct Entry {
        std::vector<float> input;
        std::vector<unsigned char> data;
    };
    std::map<std::pair<int, int>, Entry> tiles_;
};

}  // namespace vt
