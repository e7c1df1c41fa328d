#pragma once
// Internals of the navigation system, shared by the navigation sources only. No library
// headers: the Detour types are forward-declared and used through pointers.
#include <array>
#include <cstdint>
#include <map>
#include <memory>
#include <utility>
#include <vector>

#include "platform/core/Object.h"
#include "platform/navigation/NavMeshAgent.h"
#include "platform/navigation/NavTileBuilder.h"
#include "platform/navigation/NavigationWorld.h"

class dtCrowd;
class dtNavMesh;
class dtNavMeshQuery;
class dtQueryFilter;

namespace vt {

class Collider;

struct NavMeshAgent::Native {
    NavigationWorld::Impl* world = nullptr;
    NavMeshAgent* owner = nullptr;
    int crowdIndex = -1;
    bool onMesh = false;
    bool targetDirty = false;    // a destination is waiting to be handed to the crowd
    Vector3 requested{0, 0, 0};  // the destination last handed over
    bool arrived = false;        // within stopping distance: holding still
    bool stoppedSent = false;
    float remaining = 0;
    Vector3 before{0, 0, 0};  // crowd position before this frame's update
    bool partial = false;     // the destination is off the mesh: heading for the nearest point
    Vector3 push{0, 0, 0};    // what forces gave the body, carried over the steering as it fades
    float paramSpeed = -1, paramAccel = -1, paramRadius = -1, paramHeight = -1;
};

// What the mesh is built from: the active colliders tagged "ground", "obstacle" or "wall".
struct NavSource {
    uint64_t seq = 0;
    bool ground = false;  // else it is cut out
    NavBox box;
};

struct NavigationWorld::Impl {
    Impl();
    ~Impl();

    NavBuildSettings settings;
    NavTileBuilder builder{settings};
    dtNavMesh* mesh = nullptr;
    dtNavMeshQuery* query = nullptr;
    dtCrowd* crowd = nullptr;
    const dtQueryFilter* filter = nullptr;

    std::vector<NavMeshAgent*> agents;
    struct ObstacleEntry {
        NavMeshObstacle* obstacle;
        int crowdIndex;
    };
    std::vector<ObstacleEntry> obstacles;

    Ref<GameObject> focus;
    bool hasFocus = false;
    float behind = 60, ahead = 160;          // tiles kept built around the focus
    float dropBehind = 80, dropAhead = 190;  // built tiles further out are removed
    int tilesPerFrame = 1;

    struct Tile {
        bool built = false;
        bool dirty = false;
    };
    std::map<std::pair<int, int>, Tile> tiles;
    std::vector<NavSource> sources;   // last seen, sorted by seq
    std::vector<NavSource> gathered;  // this frame's, before they become the last seen
    bool allDirty = true;
    bool pendingWork = true;                 // look at everything again next frame
    std::vector<std::pair<int, int>> queue;  // tiles to build, nearest the focus first
    size_t queueNext = 0;
    std::array<int, 5> lastWindow{};
    int builtThisFrame = 0;
    // The tiles of a scene's start (BuildNearestNow), kept over scene loads for the next start.
    NavTileCache startTiles;
    bool keepBuilt = false;

    // Tiles built ahead of need in frames with little else to do (no tile built in them, at
    // most kQuietSteps physics steps), for the busy frame (a flight's short steps) that
    // needs them. One is taken only while its inputs are bit for bit those it was built
    // from, so it is the tile a build then would have made.
    struct Prebuilt {
        std::pair<int, int> coord;
        std::vector<float> input;       // TileInput of the boxes it was built from
        unsigned char* data = nullptr;  // dtAlloc'd, handed to the mesh when taken
        int size = 0;
        bool ok = false;
        bool tooManyPolys = false;
    };
    static constexpr int kQuietSteps = 2;
    bool buildAhead = true;
    std::vector<Prebuilt> prebuilt;  // oldest first
    int stepsThisFrame = 0;
    int tilesBuiltThisFrame = 0;       // by Recast, for the mesh or ahead of it
    std::array<int, 5> aheadWindow{};  // the window the ahead queue was worked out for
    std::vector<std::pair<int, int>> aheadQueue;
    size_t aheadNext = 0;

    void Register(NavMeshAgent& a);
    void Unregister(NavMeshAgent& a);
    void Register(NavMeshObstacle& o);
    void Unregister(NavMeshObstacle& o);

    // Tiles
    void GatherSources(std::vector<NavSource>& out) const;
    bool UpdateSources();  // true when the ground or the cut-outs changed
    void MarkDirty(Vector3 lo, Vector3 hi);
    bool Needed(int tx, int tz, Vector3 focusPos) const;
    void UpdateTiles(int budget);
    // The window of tiles kept around a focus at `centre`.
    std::array<int, 5> WindowAt(bool hasFocus, Vector3 centre) const;
    // Tiles that hold ground inside that window, sorted; false when more than the mesh holds
    // (the nearest are kept).
    bool NeededTiles(bool hasFocus, Vector3 centre, std::vector<std::pair<int, int>>& out) const;
    // Tiles not built (or changed) among `needed`, the most urgent first.
    void ToBuild(const std::vector<std::pair<int, int>>& needed, Vector3 centre,
                 std::vector<std::pair<int, int>>& out) const;
    void TileInputs(int tx, int tz, std::vector<const NavBox*>& ground,
                    std::vector<const NavBox*>& carve) const;
    bool BuildTile(int tx, int tz);
    bool TakePrebuilt(int tx, int tz, const std::vector<const NavBox*>& ground,
                      const std::vector<const NavBox*>& carve, unsigned char*& data, int& size,
                      bool& ok);
    // In a quiet frame, builds the next tile the queue or the focus will want.
    void PrebuildAhead();
    bool Prebuild(int tx, int tz);  // false: built already, or kept from the same inputs
    void DropPrebuilt(size_t index);
    // Builds up to `budget` tiles off the queue (all of it when negative); returns how many.
    int BuildQueued(int budget);
    void RetargetPartial();
    void RemoveTile(int tx, int tz);

    // Agents
    void UpdateAgents(float dt);
    void ApplyAgents(float dt);
    void UpdateObstacles();
    void RestoreObstacles();
    bool AddToCrowd(NavMeshAgent& a);
    // The polygon (0: none) and point a destination leads to: the nearest within a few
    // units, else the nearest within the far box (destinations up to 160 ahead).
    unsigned int FindTarget(const float* target, float* nearest) const;
    void RemoveFromCrowd(NavMeshAgent& a);
};

}  // namespace vt
