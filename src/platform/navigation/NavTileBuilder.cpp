/*
 * Builds the navigation data of one square tile from boxes and keeps finished tiles for reuse.
 * Build turns the upper faces of the ground boxes into triangles, takes them through Recast's
 * voxel, region, contour and polygon stages, cuts the obstacles out on the way and packs the
 * result for Detour. Callers choose the boxes with GatherBounds, whose margin covers the border
 * Build adds. NavTileCache stores tile bytes beside the flattened boxes from TileInput and gives
 * out a copy only when SameTileInput finds the same boxes again.
 */
#include "platform/navigation/NavTileBuilder.h"

#include <DetourAlloc.h>
#include <DetourNavMeshBuilder.h>
#include <Recast.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <memory>

#include "platform/core/Log.h"

namespace vt {
namespace {

constexpr unsigned short kWalkFlag = 1;  // Detour's default filter rejects flags 0

// Recast's objects must go back through its own free functions. With these deleters, each early
// return in Build releases what was allocated so far.
struct HeightfieldDeleter {
    void operator()(rcHeightfield* p) const { rcFreeHeightField(p); }
};
struct CompactDeleter {
    void operator()(rcCompactHeightfield* p) const { rcFreeCompactHeightfield(p); }
};
struct ContoursDeleter {
    void operator()(rcContourSet* p) const { rcFreeContourSet(p); }
};
struct PolyMeshDeleter {
    void operator()(rcPolyMesh* p) const { rcFreePolyMesh(p); }
};

// The eight corners of a box.
void Corners(const NavBox& b, Vector3 out[8]) {
    // Bits 0, 1 and 2 of i choose the sign of x, y and z: corner 5 (binary 101) is +x, -y, +z.
    for (int i = 0; i < 8; ++i) {
        Vector3 local{i & 1 ? b.half.x : -b.half.x, i & 2 ? b.half.y : -b.half.y,
                      i & 4 ? b.half.z : -b.half.z};
        out[i] = b.centre + b.rotation * local;
    }
}

// Upward faces of a box as triangles whose normals point up.
void AddWalkableTops(const NavBox& b, std::vector<float>& verts, std::vector<int>& tris) {
    Vector3 c[8];
    Corners(b, c);
    // Faces by corner indices, in the bit layout of Corners().
    static const int kFaces[6][4] = {{0, 2, 6, 4}, {1, 3, 7, 5}, {0, 1, 5, 4},
                                     {2, 3, 7, 6}, {0, 1, 3, 2}, {4, 5, 7, 6}};
    // Neighbouring corners in a row of kFaces differ in one bit, so each row walks round its face
    // and can be split as a fan.
    for (const auto& f : kFaces) {
        Vector3 a = c[f[0]], bb = c[f[1]], cc = c[f[2]], d = c[f[3]];
        Vector3 centre = (a + bb + cc + d) * 0.25f;
        Vector3 n = glm::normalize(glm::cross(bb - a, cc - a));
        // The rows do not share one winding, so the cross product may point into the box; the
        // direction from the box's centre settles it.
        if (glm::dot(n, centre - b.centre) < 0) n = -n;  // outward
        // Drops the underside and faces steeper than about 78 degrees (the arc cosine of 0.2). The
        // real slope limit is applied later, by rcMarkWalkableTriangles.
        if (n.y < 0.2f) continue;
        int base = int(verts.size() / 3);
        for (Vector3 v : {a, bb, cc, d}) verts.insert(verts.end(), {v.x, v.y, v.z});
        // Two triangles from corner a: t = 0 gives a, bb, cc (base, +1, +2) and t = 1 gives a, cc,
        // d (base, +2, +3).
        for (int t = 0; t < 2; ++t) {
            int i0 = base, i1 = base + 1 + t, i2 = base + 2 + t;
            Vector3 p0 = a, p1 = t ? cc : bb, p2 = t ? d : cc;
            // Recast takes a triangle's normal from (v1 - v0) x (v2 - v0): make it point up.
            if (glm::cross(p1 - p0, p2 - p0).y < 0) std::swap(i1, i2);
            tris.insert(tris.end(), {i0, i1, i2});
        }
    }
}

}  // namespace

int NavTileBuilder::BorderCells() const {
    // The ledge filter and the erosion eat inwards from the grid's edge, so the border must be
    // wider than the agent's radius or gaps would open between tiles. With the default settings:
    // 0.8 / 0.4 = 2 cells, plus 3, makes 5.
    return int(std::ceil(settings_.agentRadius / settings_.cellSize)) + 3;
}

void NavTileBuilder::GatherBounds(int tx, int tz, Vector3& lo, Vector3& hi) const {
    // The extra radius is for obstacles, which Build grows by that much: one just outside the
    // border can still reach in. By default the margin is 5 x 0.4 + 0.8 = 2.8, so tile 0 gathers
    // from -2.8 to 10.8.
    float border = BorderCells() * settings_.cellSize + settings_.agentRadius;
    lo = {tx * settings_.tileSize - border, -1e9f, tz * settings_.tileSize - border};
    hi = {(tx + 1) * settings_.tileSize + border, 1e9f, (tz + 1) * settings_.tileSize + border};
}

void NavTileBuilder::WarnTooManyPolys(int tx, int tz) {
    Log::Warning("Navigation: tile (" + std::to_string(tx) + ", " + std::to_string(tz) +
                 ") has too many polygons; left empty");
}

bool NavTileBuilder::Build(int tx, int tz, const std::vector<const NavBox*>& ground,
                           const std::vector<const NavBox*>& carve, unsigned char*& data, int& size,
                           bool* tooManyPolys) const {
    // Cleared first, so that a failure at any later step leaves null and 0 for the caller.
    data = nullptr;
    size = 0;
    if (tooManyPolys) *tooManyPolys = false;
    if (ground.empty()) return false;
    const NavBuildSettings& s = settings_;
    std::vector<float> verts;
    std::vector<int> tris;
    float minY = 1e30f, maxY = -1e30f;
    for (const NavBox* b : ground) {
        AddWalkableTops(*b, verts, tris);
        minY = std::min(minY, b->lo.y);
        maxY = std::max(maxY, b->hi.y);
    }
    if (tris.empty()) return false;

    rcConfig cfg{};
    cfg.cs = s.cellSize;
    cfg.ch = s.cellHeight;
    cfg.walkableSlopeAngle = s.maxSlope;
    // Rounding is towards the stricter side: height and radius go up, climb goes down. A climb of
    // 0.5 at 0.2 per cell becomes 2 cells, so the step really allowed is 0.4.
    cfg.walkableHeight = int(std::ceil(s.agentHeight / cfg.ch));
    cfg.walkableClimb = int(std::floor(s.agentClimb / cfg.ch));
    cfg.walkableRadius = int(std::ceil(s.agentRadius / cfg.cs));
    cfg.maxEdgeLen = int(12 / cfg.cs);
    cfg.maxSimplificationError = 1.3f;
    // Both areas count cells: at a cell size of 0.4, isolated patches under 64 cells (about 10
    // square units) are dropped, and regions under 400 are merged into neighbours where possible.
    cfg.minRegionArea = 8 * 8;
    cfg.mergeRegionArea = 20 * 20;
    cfg.maxVertsPerPoly = 6;
    cfg.tileSize = int(std::round(s.tileSize / cfg.cs));
    cfg.borderSize = BorderCells();
    // By default 20 cells of tile and 5 of border on each side give a grid 30 cells wide.
    cfg.width = cfg.tileSize + cfg.borderSize * 2;
    cfg.height = cfg.width;
    cfg.bmin[0] = tx * s.tileSize - cfg.borderSize * cfg.cs;
    cfg.bmin[1] = std::floor(minY) - 1;
    cfg.bmin[2] = tz * s.tileSize - cfg.borderSize * cfg.cs;
    cfg.bmax[0] = (tx + 1) * s.tileSize + cfg.borderSize * cfg.cs;
    // Leaves headroom for an agent standing on the highest ground.
    cfg.bmax[1] = std::ceil(maxY) + s.agentHeight + 1;
    cfg.bmax[2] = (tz + 1) * s.tileSize + cfg.borderSize * cfg.cs;

    rcContext ctx(false);
    std::unique_ptr<rcHeightfield, HeightfieldDeleter> solid(rcAllocHeightfield());
    if (!solid || !rcCreateHeightfield(&ctx, *solid, cfg.width, cfg.height, cfg.bmin, cfg.bmax,
                                       cfg.cs, cfg.ch))
        return false;
    int nverts = int(verts.size() / 3), ntris = int(tris.size() / 3);
    // Area 0 means not walkable; the next call marks only the triangles within the slope limit.
    std::vector<unsigned char> areas(ntris, 0);
    rcMarkWalkableTriangles(&ctx, cfg.walkableSlopeAngle, verts.data(), nverts, tris.data(), ntris,
                            areas.data());
    if (!rcRasterizeTriangles(&ctx, verts.data(), nverts, tris.data(), areas.data(), ntris, *solid,
                              cfg.walkableClimb))
        return false;
    // This must come before the ledge filter: it makes low steps walkable again and would
    // otherwise undo some of that filter's work.
    rcFilterLowHangingWalkableObstacles(&ctx, cfg.walkableClimb, *solid);
    rcFilterLedgeSpans(&ctx, cfg.walkableHeight, cfg.walkableClimb, *solid);
    rcFilterWalkableLowHeightSpans(&ctx, cfg.walkableHeight, *solid);

    std::unique_ptr<rcCompactHeightfield, CompactDeleter> chf(rcAllocCompactHeightfield());
    if (!chf ||
        !rcBuildCompactHeightfield(&ctx, cfg.walkableHeight, cfg.walkableClimb, *solid, *chf))
        return false;
    solid.reset();
    if (!rcErodeWalkableArea(&ctx, cfg.walkableRadius, *chf)) return false;

    // Obstacles are not rasterised (solid boxes come out hollow): cut their footprints,
    // grown by the agent radius since the erosion has already run.
    for (const NavBox* b : carve) {
        // Reaching down by the climb height also cuts the ground under a box that floats a little:
        // with its base 0.3 above the ground, the cut starts 0.2 below it.
        float hmin = b->lo.y - s.agentClimb, hmax = b->hi.y;
        Vector3 up = b->rotation * Vector3{0, 1, 0};
        // Within about 8 degrees of upright, or of upside down, the turned rectangle is cut
        // exactly; a box tilted further loses its whole world bounds, which may be more than it
        // covers.
        if (std::abs(up.y) > 0.99f) {
            Vector3 ax = b->rotation * Vector3{1, 0, 0}, az = b->rotation * Vector3{0, 0, 1};
            ax.y = az.y = 0;
            // Normalised again after flattening, so that a slight tilt does not shorten the side.
            // A half extent of 0.5 becomes 0.5 + 0.8 = 1.3.
            ax = glm::normalize(ax) * (b->half.x + s.agentRadius);
            az = glm::normalize(az) * (b->half.z + s.agentRadius);
            float poly[12];
            // The signs go round the rectangle; a crossed order would not describe a convex
            // outline.
            const float sx[4] = {-1, 1, 1, -1}, sz[4] = {-1, -1, 1, 1};
            for (int i = 0; i < 4; ++i) {
                Vector3 p = b->centre + ax * sx[i] + az * sz[i];
                poly[i * 3] = p.x;
                poly[i * 3 + 1] = hmin;
                poly[i * 3 + 2] = p.z;
            }
            rcMarkConvexPolyArea(&ctx, poly, 4, hmin, hmax, RC_NULL_AREA, *chf);
        } else {
            float lo[3] = {b->lo.x - s.agentRadius, hmin, b->lo.z - s.agentRadius};
            float hi[3] = {b->hi.x + s.agentRadius, hmax, b->hi.z + s.agentRadius};
            rcMarkBoxArea(&ctx, lo, hi, RC_NULL_AREA, *chf);
        }
    }

    // Monotone partitioning needs no distance field built first. Cells in the border get regions
    // of their own that yield no contours, so polygons stop at the tile's edge.
    if (!rcBuildRegionsMonotone(&ctx, *chf, cfg.borderSize, cfg.minRegionArea, cfg.mergeRegionArea))
        return false;
    std::unique_ptr<rcContourSet, ContoursDeleter> cset(rcAllocContourSet());
    if (!cset || !rcBuildContours(&ctx, *chf, cfg.maxSimplificationError, cfg.maxEdgeLen, *cset))
        return false;
    if (cset->nconts == 0) return false;
    std::unique_ptr<rcPolyMesh, PolyMeshDeleter> pmesh(rcAllocPolyMesh());
    if (!pmesh || !rcBuildPolyMesh(&ctx, *cset, cfg.maxVertsPerPoly, *pmesh)) return false;
    if (pmesh->npolys == 0) return false;
    // The mesh is initialised with this same bound, and a polygon's index has to fit the bits that
    // leaves in a Detour reference.
    if (pmesh->npolys > s.maxPolysPerTile) {
        if (tooManyPolys)
            *tooManyPolys = true;
        else
            WarnTooManyPolys(tx, tz);
        return false;
    }
    for (int i = 0; i < pmesh->npolys; ++i) {
        // Detour uses the area as an index into the filter's cost table, so plain ground is moved
        // from Recast's id to 0.
        if (pmesh->areas[i] == RC_WALKABLE_AREA) pmesh->areas[i] = 0;
        pmesh->flags[i] = kWalkFlag;
    }

    dtNavMeshCreateParams params{};
    params.verts = pmesh->verts;
    params.vertCount = pmesh->nverts;
    params.polys = pmesh->polys;
    params.polyAreas = pmesh->areas;
    params.polyFlags = pmesh->flags;
    params.polyCount = pmesh->npolys;
    params.nvp = pmesh->nvp;
    // These three are in world units, unlike the cell counts in cfg.
    params.walkableHeight = s.agentHeight;
    params.walkableRadius = s.agentRadius;
    params.walkableClimb = s.agentClimb;
    params.tileX = tx;
    params.tileY = tz;
    params.tileLayer = 0;
    // Taken from the mesh and not from cfg, because the contour step has already removed the
    // border: tile 0 spans 0 to 8, not -2 to 10.
    std::copy(pmesh->bmin, pmesh->bmin + 3, params.bmin);
    std::copy(pmesh->bmax, pmesh->bmax + 3, params.bmax);
    params.cs = cfg.cs;
    params.ch = cfg.ch;
    params.buildBvTree = true;
    return dtCreateNavMeshData(&params, &data, &size);
}

std::vector<float> TileInput(const std::vector<const NavBox*>& ground,
                             const std::vector<const NavBox*>& carve) {
    std::vector<float> in;
    // Sixteen floats a box and one for the count: three boxes take 49.
    in.reserve((ground.size() + carve.size()) * 16 + 1);
    in.push_back(float(ground.size()));  // where the ground ends and the cut-outs begin
    for (const auto* list : {&ground, &carve})
        for (const NavBox* b : *list) {
            const NavBox& x = *b;
            for (float v : {x.centre.x, x.centre.y, x.centre.z, x.rotation.w, x.rotation.x,
                            x.rotation.y, x.rotation.z, x.half.x, x.half.y, x.half.z, x.lo.x,
                            x.lo.y, x.lo.z, x.hi.x, x.hi.y, x.hi.z})
                in.push_back(v);
        }
    return in;
}

bool SameTileInput(const std::vector<float>& a, const std::vector<float>& b) {
    // Comparing bits can only err towards a rebuild: 0 and -0 count as different. The same boxes
    // in another order differ too.
    return a.size() == b.size() && std::memcmp(a.data(), b.data(), a.size() * sizeof(float)) == 0;
}

bool NavTileCache::Take(int tx, int tz, const std::vector<const NavBox*>& ground,
                        const std::vector<const NavBox*>& carve, unsigned char*& data,
                        int& size) const {
    data = nullptr;
    size = 0;
    const auto it = tiles_.find({tx, tz});
    if (it == tiles_.end()) return false;
    const Entry& e = it->second;
    // An entry that does not match stays until Keep overwrites it.
    if (!SameTileInput(TileInput(ground, carve), e.input)) return false;
    data = static_cast<unsigned char*>(dtAlloc(e.data.size(), DT_ALLOC_PERM));
    // Treated like a miss, so the caller builds the tile instead.
    if (!data) return false;
    std::memcpy(data, e.data.data(), e.data.size());
    size = int(e.data.size());
    return true;
}

void NavTileCache::Keep(int tx, int tz, const std::vector<const NavBox*>& ground,
                        const std::vector<const NavBox*>& carve, const unsigned char* data,
                        int size) {
    // Creates the entry or reuses the tile's old one, whose input and data are both replaced so
    // that they stay a pair.
    Entry& e = tiles_[{tx, tz}];
    e.input = TileInput(ground, carve);
    e.data.assign(data, data + size);
}

}  // namespace vt
