#include "platform/navigation/NavigationWorld.h"

#include <DetourCommon.h>
#include <DetourCrowd.h>
#include <DetourNavMesh.h>
#include <DetourNavMeshQuery.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <type_traits>

#include "platform/core/Log.h"
#include "platform/navigation/NavigationWorldImpl.h"
#include "platform/physics/PhysicsWorldImpl.h"
#include "platform/physics/Rigidbody.h"

namespace vt {
namespace {

constexpr int kMaxTiles = 1024;  // 10 tile bits + 9 polygon bits leave 13 salt bits of 32
constexpr int kMaxCrowd = 256;   // agents and obstacles together
constexpr float kMaxAgentRadius = 3;
// An agent whose object moved further than this since the last frame is placed anew.
constexpr float kResyncDistance = 3;
// A push (a blast, an impulse) on a body its agent drives is carried over the steering and
// wears off at this rate, in units/s per second, as a skid would: the body is knocked aside
// about as far as a bare body sliding on the ground, then runs on its path from where it is.
constexpr float kPushFade = 2;
// A destination that moved less than this keeps the path already planned to it.
constexpr float kRetargetDistance = 0.5f;
const float kPlaceExtents[3] = {2, 4, 2};
const float kTargetExtents[3] = {6, 10, 6};
// A destination off the mesh leads to the nearest point on it within this reach.
// Destinations up to 160 ahead (where tiles may not be built yet) lead to the nearest built
// ground meanwhile.
constexpr float kFarTargetExtents[3] = {64, 20, 160};
// The far look-up tries this box first (same height): a point found in it nearer than its
// smallest flat half-extent is the far box's answer too, since every polygon outside it lies
// further off in x or z and the polygons inside are met in the same order.
constexpr float kMidTargetExtents[3] = {64, 20, 64};
static_assert(kMidTargetExtents[1] == kFarTargetExtents[1]);

bool Overlaps(Vector3 alo, Vector3 ahi, Vector3 blo, Vector3 bhi) {
    return alo.x <= bhi.x && ahi.x >= blo.x && alo.z <= bhi.z && ahi.z >= blo.z;
}

float Distance(const float* a, const float* b) { return std::sqrt(dtVdistSqr(a, b)); }

// How far an agent looks for others to steer round: far enough to go round a standing
// rider in good time at a herd's speeds.
float QueryRange(float radius) { return std::max(radius * 10, 7.0f); }

}  // namespace

// ---- subsystem ---------------------------------------------------------------------------

NavigationWorld::NavigationWorld() : impl_(std::make_unique<Impl>()) {
    if (!World::HasCurrent()) return;
    for (GameObject* g : World::Current().Objects())
        for (auto& c : g->components()) {
            if (auto* a = dynamic_cast<NavMeshAgent*>(c.get())) impl_->Register(*a);
            if (auto* o = dynamic_cast<NavMeshObstacle*>(c.get())) impl_->Register(*o);
        }
}

NavigationWorld::~NavigationWorld() = default;

void NavigationWorld::FixedStep(float) { ++impl_->stepsThisFrame; }

void NavigationWorld::LateFrame(float dt) {
    impl_->UpdateTiles(impl_->tilesPerFrame);
    if (dt > 0) {  // paused: nobody moves
        impl_->UpdateObstacles();
        impl_->UpdateAgents(dt);
        impl_->crowd->update(dt, nullptr);
        impl_->RestoreObstacles();
        impl_->ApplyAgents(dt);
        impl_->PrebuildAhead();
    }
    impl_->stepsThisFrame = 0;
    impl_->tilesBuiltThisFrame = 0;
}

void NavigationWorld::OnComponentDestroyed(Component&) {}

void NavigationWorld::SetFocus(Transform* focus) {
    impl_->focus = focus ? Ref<GameObject>(&focus->gameObject()) : Ref<GameObject>();
    impl_->hasFocus = focus != nullptr;
}

void NavigationWorld::BuildAllNow() { impl_->UpdateTiles(-1); }
void NavigationWorld::BuildNearestNow(int count) {
    impl_->keepBuilt = true;
    impl_->UpdateTiles(count);
    impl_->keepBuilt = false;
}

// Moves of the ground are found by comparing it frame to frame; this only makes sure the
// next frame looks at once.
void NavigationWorld::MarkDirty() { impl_->pendingWork = true; }

NavigationWorld* NavigationWorld::Current() {
    return World::HasCurrent() ? World::Current().GetSubsystem<NavigationWorld>() : nullptr;
}

// ---- impl: set-up ------------------------------------------------------------------------

NavigationWorld::Impl::Impl() {
    mesh = dtAllocNavMesh();
    dtNavMeshParams p{};
    p.orig[0] = p.orig[1] = p.orig[2] = 0;
    p.tileWidth = p.tileHeight = settings.tileSize;
    p.maxTiles = kMaxTiles;
    p.maxPolys = settings.maxPolysPerTile;
    if (dtStatusFailed(mesh->init(&p))) Log::Error("Navigation: the mesh would not initialise");
    query = dtAllocNavMeshQuery();
    query->init(mesh, 2048);
    crowd = dtAllocCrowd();
    crowd->init(kMaxCrowd, kMaxAgentRadius, mesh);
    // Avoidance good enough to go round a standing rider, cheap enough for a herd.
    dtObstacleAvoidanceParams oa = *crowd->getObstacleAvoidanceParams(0);
    oa.velBias = 0.5f;
    oa.adaptiveDivs = 5;
    oa.adaptiveRings = 2;
    oa.adaptiveDepth = 1;
    crowd->setObstacleAvoidanceParams(0, &oa);
    filter = crowd->getFilter(0);
}

NavigationWorld::Impl::~Impl() {
    for (Prebuilt& p : prebuilt) dtFree(p.data);
    for (NavMeshAgent* a : agents) a->native_->world = nullptr;
    dtFreeCrowd(crowd);
    dtFreeNavMeshQuery(query);
    dtFreeNavMesh(mesh);
}

void NavigationWorld::Impl::Register(NavMeshAgent& a) {
    if (a.native_) return;
    a.native_ = new NavMeshAgent::Native;
    a.native_->world = this;
    a.native_->owner = &a;
    a.native_->targetDirty = a.hasDestination_;
    agents.push_back(&a);
}

void NavigationWorld::Impl::Unregister(NavMeshAgent& a) {
    if (!a.native_ || a.native_->world != this) return;
    RemoveFromCrowd(a);
    a.native_->world = nullptr;
    std::erase(agents, &a);
}

void NavigationWorld::Impl::Register(NavMeshObstacle& o) {
    for (auto& e : obstacles)
        if (e.obstacle == &o) return;
    obstacles.push_back({&o, -1});
}

void NavigationWorld::Impl::Unregister(NavMeshObstacle& o) {
    for (auto& e : obstacles)
        if (e.obstacle == &o && e.crowdIndex >= 0) crowd->removeAgent(e.crowdIndex);
    std::erase_if(obstacles, [&](const ObstacleEntry& e) { return e.obstacle == &o; });
}

// ---- impl: tiles -------------------------------------------------------------------------

void NavigationWorld::Impl::GatherSources(std::vector<NavSource>& out) const {
    out.clear();
    PhysicsWorld* physics = PhysicsWorld::Current();
    if (!physics) return;
    for (Collider* c : physics->impl().colliders) {
        // Most colliders are switched off or untagged; the flags are the cheaper test.
        if (!c->enabled || c->isTrigger || !c->gameObject().activeInHierarchy()) continue;
        const std::string& tag = c->gameObject().tag;
        bool ground = tag == "ground";
        if (!ground && tag != "obstacle" && tag != "wall") continue;
        ShapeKey key = PhysicsWorld::Impl::KeyOf(*c);
        if (key.type < 0) continue;
        NavSource s;
        s.seq = c->native()->seq;
        s.ground = ground;
        PhysicsWorld::Impl::WorldPose(*c, s.box.centre, s.box.rotation);
        if (key.type == 0) {
            s.box.half = key.dims * 0.5f;
        } else {
            s.box.half = {key.dims.x, key.dims.x, key.dims.x};
            s.box.half[key.direction] = std::max(key.dims.x, key.dims.y * 0.5f);
        }
        glm::mat3 r = glm::mat3_cast(s.box.rotation);
        Vector3 extent{0, 0, 0};
        for (int axis = 0; axis < 3; ++axis) extent += glm::abs(r[axis]) * s.box.half[axis];
        s.box.lo = s.box.centre - extent;
        s.box.hi = s.box.centre + extent;
        out.push_back(s);
    }
}

void NavigationWorld::Impl::MarkDirty(Vector3 lo, Vector3 hi) {
    for (auto& [coord, tile] : tiles) {
        Vector3 tlo, thi;
        builder.GatherBounds(coord.first, coord.second, tlo, thi);
        if (Overlaps(lo, hi, tlo, thi)) tile.dirty = true;
    }
}

bool NavigationWorld::Impl::UpdateSources() {
    bool changed = false;
    std::vector<NavSource>& now = gathered;
    GatherSources(now);
    auto same = [](const NavSource& a, const NavSource& b) {
        return a.ground == b.ground && a.box.centre == b.box.centre &&
               a.box.rotation == b.box.rotation && a.box.half == b.box.half;
    };
    size_t i = 0, j = 0;
    while (i < now.size() || j < sources.size()) {
        if (j == sources.size() || (i < now.size() && now[i].seq < sources[j].seq)) {
            MarkDirty(now[i].box.lo, now[i].box.hi);
            changed = true;
            ++i;
        } else if (i == now.size() || sources[j].seq < now[i].seq) {
            MarkDirty(sources[j].box.lo, sources[j].box.hi);
            changed = true;
            ++j;
        } else {
            if (!same(now[i], sources[j])) {
                MarkDirty(now[i].box.lo, now[i].box.hi);
                MarkDirty(sources[j].box.lo, sources[j].box.hi);
                changed = true;
            }
            ++i;
            ++j;
        }
    }
    sources.swap(now);
    if (allDirty) {
        for (auto& [coord, tile] : tiles) tile.dirty = true;
        allDirty = false;
        changed = true;
    }
    return changed;
}

std::array<int, 5> NavigationWorld::Impl::WindowAt(bool hasFocus, Vector3 centre) const {
    const float T = settings.tileSize;
    return {hasFocus, int(std::floor((centre.z - behind) / T)),
            int(std::floor((centre.z + ahead) / T)), int(std::floor((centre.x - ahead) / T)),
            int(std::floor((centre.x + ahead) / T))};
}

bool NavigationWorld::Impl::NeededTiles(bool f, Vector3 centre,
                                        std::vector<std::pair<int, int>>& needed) const {
    const float T = settings.tileSize;
    needed.clear();
    for (const NavSource& s : sources) {
        if (!s.ground) continue;
        Vector3 lo = s.box.lo, hi = s.box.hi;
        if (f) {
            lo.z = std::max(lo.z, centre.z - behind);
            hi.z = std::min(hi.z, centre.z + ahead);
            lo.x = std::max(lo.x, centre.x - ahead);
            hi.x = std::min(hi.x, centre.x + ahead);
            if (lo.z > hi.z || lo.x > hi.x) continue;
        }
        int x0 = int(std::floor(lo.x / T)), x1 = int(std::floor(hi.x / T));
        int z0 = int(std::floor(lo.z / T)), z1 = int(std::floor(hi.z / T));
        if (int64_t(x1 - x0 + 1) * (z1 - z0 + 1) > kMaxTiles * 4) {
            // Ground far larger than the mesh can hold at once, and no focus to choose by.
            z1 = z0 + kMaxTiles * 4 / std::max(1, x1 - x0 + 1);
        }
        for (int x = x0; x <= x1; ++x)
            for (int z = z0; z <= z1; ++z) needed.push_back({x, z});
    }
    std::sort(needed.begin(), needed.end());
    needed.erase(std::unique(needed.begin(), needed.end()), needed.end());
    if (needed.size() <= size_t(kMaxTiles)) return true;
    auto distance = [&](const std::pair<int, int>& c) {
        float dx = (c.first + 0.5f) * T - centre.x, dz = (c.second + 0.5f) * T - centre.z;
        return dx * dx + dz * dz;
    };
    std::sort(needed.begin(), needed.end(),
              [&](auto& a, auto& b) { return distance(a) < distance(b); });
    needed.resize(kMaxTiles);
    std::sort(needed.begin(), needed.end());
    return false;
}

void NavigationWorld::Impl::ToBuild(const std::vector<std::pair<int, int>>& needed, Vector3 centre,
                                    std::vector<std::pair<int, int>>& todo) const {
    const float T = settings.tileSize;
    todo.clear();
    for (auto& c : needed) {
        auto it = tiles.find(c);
        if (it == tiles.end() || !it->second.built || it->second.dirty) todo.push_back(c);
    }
    // The herd runs forward: ground ahead is wanted sooner than ground behind.
    auto urgency = [&](const std::pair<int, int>& c) {
        float dx = (c.first + 0.5f) * T - centre.x, dz = (c.second + 0.5f) * T - centre.z;
        return (dx * dx + dz * dz) * (dz < 0 ? 4.0f : 0.5f);
    };
    std::sort(todo.begin(), todo.end(), [&](auto& a, auto& b) { return urgency(a) < urgency(b); });
}

void NavigationWorld::Impl::UpdateTiles(int budget) {
    bool changed = UpdateSources();
    if (changed) aheadWindow = {};  // the ground moved: what lies ahead is worked out again
    GameObject* f = focus.get();
    Vector3 centre = f ? f->transform().position() : Vector3{0, 0, 0};
    const float T = settings.tileSize;
    // Nothing moved, the window covers the same tiles and nothing is waiting: no work.
    std::array<int, 5> window = WindowAt(f != nullptr, centre);
    builtThisFrame = 0;
    if (!changed && window == lastWindow && !pendingWork) {
        // The queue worked out earlier still holds: take the next tiles off it.
        if (BuildQueued(budget) > 0) RetargetPartial();
        return;
    }
    pendingWork = false;
    lastWindow = window;

    // Tiles that hold ground inside the window around the focus.
    std::vector<std::pair<int, int>> needed;
    if (!NeededTiles(f != nullptr, centre, needed)) {
        static bool warned = false;
        if (!warned) Log::Warning("Navigation: more ground than the mesh holds; nearest kept");
        warned = true;
    }

    // Drop what is no longer wanted: a tile without ground, one that changed and is not
    // needed, or one far outside the window.
    int removed = 0;
    for (auto it = tiles.begin(); it != tiles.end();) {
        auto [x, z] = it->first;
        bool want = std::binary_search(needed.begin(), needed.end(), it->first);
        bool far = f && ((z + 1) * T < centre.z - dropBehind || z * T > centre.z + dropAhead);
        if (!want && (it->second.dirty || far || !f)) {
            RemoveTile(x, z);
            it = tiles.erase(it);
            ++removed;
        } else {
            ++it;
        }
    }

    std::vector<std::pair<int, int>> todo;
    ToBuild(needed, centre, todo);
    queue = std::move(todo);
    queueNext = 0;
    if (BuildQueued(budget) > 0 || removed > 0) RetargetPartial();
}

int NavigationWorld::Impl::BuildQueued(int budget) {
    int built = 0;
    while (queueNext < queue.size() && (budget < 0 || built < budget)) {
        auto c = queue[queueNext++];
        BuildTile(c.first, c.second);
        tiles[c] = Tile{true, false};
        ++built;
    }
    builtThisFrame = built;
    return built;
}

void NavigationWorld::Impl::RetargetPartial() {
    // The mesh changed: agents heading for the nearest point to an unreachable destination
    // look again.
    for (NavMeshAgent* a : agents) {
        auto* n = a->native_;
        if (!n->partial || !a->hasDestination_) continue;
        n->targetDirty = true;
        n->requested = Vector3{1e30f, 1e30f, 1e30f};
    }
}

void NavigationWorld::Impl::TileInputs(int tx, int tz, std::vector<const NavBox*>& ground,
                                       std::vector<const NavBox*>& carve) const {
    Vector3 lo, hi;
    builder.GatherBounds(tx, tz, lo, hi);
    ground.clear();
    carve.clear();
    for (const NavSource& s : sources) {
        if (!Overlaps(s.box.lo, s.box.hi, lo, hi)) continue;
        (s.ground ? ground : carve).push_back(&s.box);
    }
}

bool NavigationWorld::Impl::BuildTile(int tx, int tz) {
    std::vector<const NavBox*> ground, carve;
    TileInputs(tx, tz, ground, carve);
    unsigned char* data = nullptr;
    int size = 0;
    bool ok = startTiles.Take(tx, tz, ground, carve, data, size);
    if (!ok) {
        if (!TakePrebuilt(tx, tz, ground, carve, data, size, ok)) {
            ok = builder.Build(tx, tz, ground, carve, data, size);
            ++tilesBuiltThisFrame;
        }
        if (ok && keepBuilt) startTiles.Keep(tx, tz, ground, carve, data, size);
    }
    RemoveTile(tx, tz);
    if (!ok) return false;
    if (dtStatusFailed(mesh->addTile(data, size, DT_TILE_FREE_DATA, 0, nullptr))) {
        dtFree(data);
        Log::Warning("Navigation: tile (" + std::to_string(tx) + ", " + std::to_string(tz) +
                     ") could not be added");
        return false;
    }
    return true;
}

bool NavigationWorld::Impl::TakePrebuilt(int tx, int tz, const std::vector<const NavBox*>& ground,
                                         const std::vector<const NavBox*>& carve,
                                         unsigned char*& data, int& size, bool& ok) {
    for (size_t i = 0; i < prebuilt.size(); ++i) {
        Prebuilt& p = prebuilt[i];
        if (p.coord != std::pair<int, int>{tx, tz}) continue;
        if (!SameTileInput(p.input, TileInput(ground, carve))) {
            DropPrebuilt(i);  // built from ground that has moved since
            return false;
        }
        data = p.data;
        size = p.size;
        ok = p.ok;
        if (p.tooManyPolys) NavTileBuilder::WarnTooManyPolys(tx, tz);
        p.data = nullptr;
        DropPrebuilt(i);
        return true;
    }
    return false;
}

void NavigationWorld::Impl::DropPrebuilt(size_t index) {
    dtFree(prebuilt[index].data);
    prebuilt.erase(prebuilt.begin() + ptrdiff_t(index));
}

bool NavigationWorld::Impl::Prebuild(int tx, int tz) {
    auto it = tiles.find({tx, tz});
    if (it != tiles.end() && it->second.built && !it->second.dirty) return false;
    std::vector<const NavBox*> ground, carve;
    TileInputs(tx, tz, ground, carve);
    std::vector<float> input = TileInput(ground, carve);
    for (size_t i = 0; i < prebuilt.size(); ++i) {
        if (prebuilt[i].coord != std::pair<int, int>{tx, tz}) continue;
        if (SameTileInput(prebuilt[i].input, input)) return false;
        DropPrebuilt(i);
        break;
    }
    // Kept to a few rows of the track's tiles; the oldest are the furthest behind.
    constexpr size_t kMaxPrebuilt = 32;
    Prebuilt p;
    p.coord = {tx, tz};
    p.input = std::move(input);
    p.ok = builder.Build(tx, tz, ground, carve, p.data, p.size, &p.tooManyPolys);
    if (prebuilt.size() >= kMaxPrebuilt) DropPrebuilt(0);
    prebuilt.push_back(std::move(p));
    ++tilesBuiltThisFrame;
    return true;
}

void NavigationWorld::Impl::PrebuildAhead() {
    GameObject* f = focus.get();
    if (!buildAhead || !f || tilesBuiltThisFrame > 0 || stepsThisFrame > kQuietSteps) return;
    // First what the queue takes next, then what the focus will want one and two tiles on
    // (the herd runs towards +z).
    for (size_t i = queueNext; i < queue.size(); ++i)
        if (Prebuild(queue[i].first, queue[i].second)) return;
    Vector3 centre = f->transform().position() + Vector3{0, 0, settings.tileSize};
    std::array<int, 5> window = WindowAt(true, centre);
    if (window != aheadWindow) {
        aheadWindow = window;
        aheadQueue.clear();
        aheadNext = 0;
        std::vector<std::pair<int, int>> needed, todo;
        for (int rows = 1; rows <= 2; ++rows) {
            Vector3 c = centre + Vector3{0, 0, settings.tileSize * float(rows - 1)};
            NeededTiles(true, c, needed);
            ToBuild(needed, c, todo);
            for (auto& t : todo)
                if (std::find(aheadQueue.begin(), aheadQueue.end(), t) == aheadQueue.end())
                    aheadQueue.push_back(t);
        }
    }
    while (aheadNext < aheadQueue.size()) {
        auto [tx, tz] = aheadQueue[aheadNext++];
        if (Prebuild(tx, tz)) return;  // one a frame
    }
}

void NavigationWorld::Impl::RemoveTile(int tx, int tz) {
    dtTileRef ref = mesh->getTileRefAt(tx, tz, 0);
    if (ref) mesh->removeTile(ref, nullptr, nullptr);
}

// ---- impl: agents ------------------------------------------------------------------------

bool NavigationWorld::Impl::AddToCrowd(NavMeshAgent& a) {
    auto* n = a.native_;
    Vector3 pos = a.transform().position();
    float p[3] = {pos.x, pos.y, pos.z}, nearest[3];
    dtPolyRef ref = 0;
    query->findNearestPoly(p, kPlaceExtents, filter, &ref, nearest);
    if (!ref) return false;
    dtCrowdAgentParams prm{};
    prm.radius = std::clamp(a.radius, 0.05f, kMaxAgentRadius);
    prm.height = std::max(a.height, 0.1f);
    prm.maxAcceleration = std::max(a.acceleration, 0.0f);
    prm.maxSpeed = std::max(a.speed, 0.0f);
    prm.collisionQueryRange = QueryRange(prm.radius);
    prm.pathOptimizationRange = prm.radius * 30;
    prm.updateFlags = DT_CROWD_ANTICIPATE_TURNS | DT_CROWD_OPTIMIZE_VIS | DT_CROWD_OPTIMIZE_TOPO |
                      DT_CROWD_OBSTACLE_AVOIDANCE | DT_CROWD_SEPARATION;
    prm.obstacleAvoidanceType = 0;
    prm.separationWeight = 1;
    prm.queryFilterType = 0;
    int idx = crowd->addAgent(nearest, &prm);
    if (idx < 0) {
        static bool warned = false;
        if (!warned) Log::Warning("Navigation: the crowd is full; an agent stays put");
        warned = true;
        return false;
    }
    n->crowdIndex = idx;
    n->paramSpeed = prm.maxSpeed;
    n->paramAccel = prm.maxAcceleration;
    n->paramRadius = a.radius;
    n->paramHeight = a.height;
    n->arrived = false;
    n->stoppedSent = false;
    n->targetDirty = a.hasDestination_;
    n->requested = Vector3{1e30f, 1e30f, 1e30f};
    // Carry on at the speed the body already has (an animal the rider has just left).
    if (auto* rb = a.gameObject().GetComponent<Rigidbody>(); rb && !rb->isKinematic()) {
        Vector3 v = rb->velocity();
        float speed = std::hypot(v.x, v.z);
        float scale = speed > prm.maxSpeed && speed > 0 ? prm.maxSpeed / speed : 1;
        dtCrowdAgent* ag = crowd->getEditableAgent(idx);
        ag->vel[0] = v.x * scale;
        ag->vel[2] = v.z * scale;
    }
    return true;
}

void NavigationWorld::Impl::RemoveFromCrowd(NavMeshAgent& a) {
    auto* n = a.native_;
    if (n->crowdIndex >= 0) crowd->removeAgent(n->crowdIndex);
    n->crowdIndex = -1;
    n->onMesh = false;
    a.velocity_ = {0, 0, 0};
    // Whoever drives the body now (a script, physics alone) has it as it is.
    n->push = {0, 0, 0};
    if (auto* rb = a.gameObject().GetComponent<Rigidbody>(); rb && rb->native()) {
        rb->native()->gatherPushes = false;
        rb->native()->pushes = {0, 0, 0};
    }
}

void NavigationWorld::Impl::UpdateObstacles() {
    for (auto& e : obstacles) {
        NavMeshObstacle& o = *e.obstacle;
        if (!o.isActiveAndEnabled()) {
            if (e.crowdIndex >= 0) crowd->removeAgent(e.crowdIndex);
            e.crowdIndex = -1;
            continue;
        }
        Vector3 s = glm::abs(o.transform().lossyScale());
        float radius =
            std::clamp(std::max(o.size.x * s.x, o.size.z * s.z) * 0.5f, 0.05f, kMaxAgentRadius);
        Vector3 pos = o.transform().TransformPoint(o.center);
        float p[3] = {pos.x, pos.y, pos.z};
        if (e.crowdIndex < 0) {
            float nearest[3];
            dtPolyRef ref = 0;
            query->findNearestPoly(p, kPlaceExtents, filter, &ref, nearest);
            if (!ref) continue;
            // A crowd member that never moves: the others steer round it.
            dtCrowdAgentParams prm{};
            prm.radius = radius;
            prm.height = std::max(o.size.y * s.y, 0.1f);
            prm.collisionQueryRange = radius * 4;
            prm.pathOptimizationRange = radius * 4;
            prm.updateFlags = 0;
            e.crowdIndex = crowd->addAgent(nearest, &prm);
            continue;
        }
        dtCrowdAgent* ag = crowd->getEditableAgent(e.crowdIndex);
        if (ag->params.radius != radius) {
            dtCrowdAgentParams prm = ag->params;
            prm.radius = radius;
            crowd->updateAgentParameters(e.crowdIndex, &prm);
        }
        if (dtVdist2DSqr(p, ag->npos) > 1e-6f) {
            ag->corridor.movePosition(p, query, filter);
            dtVcopy(ag->npos, ag->corridor.getPos());
        }
    }
}

void NavigationWorld::Impl::RestoreObstacles() {
    for (auto& e : obstacles) {
        if (e.crowdIndex < 0) continue;
        dtCrowdAgent* ag = crowd->getEditableAgent(e.crowdIndex);
        if (ag->state == DT_CROWDAGENT_STATE_INVALID) {
            crowd->removeAgent(e.crowdIndex);
            e.crowdIndex = -1;
            continue;
        }
        // Pushes from the others' collision handling do not move it.
        dtVcopy(ag->npos, ag->corridor.getPos());
        dtVset(ag->vel, 0, 0, 0);
        dtVset(ag->nvel, 0, 0, 0);
        dtVset(ag->dvel, 0, 0, 0);
    }
}

void NavigationWorld::Impl::UpdateAgents(float) {
    const float zero[3] = {0, 0, 0};
    for (NavMeshAgent* a : agents) {
        auto* n = a->native_;
        if (!a->isActiveAndEnabled()) {
            if (n->crowdIndex >= 0) RemoveFromCrowd(*a);
            continue;
        }
        if (n->crowdIndex < 0 && !AddToCrowd(*a)) {
            n->onMesh = false;
            continue;
        }
        dtCrowdAgent* ag = crowd->getEditableAgent(n->crowdIndex);
        // The agent stands where its object is: physics or a script may have moved it.
        Vector3 pos = a->transform().position();
        float p[3] = {pos.x, ag->npos[1], pos.z};
        float moved = dtVdist2DSqr(p, ag->npos);
        if (moved > kResyncDistance * kResyncDistance) {
            RemoveFromCrowd(*a);
            if (!AddToCrowd(*a)) continue;
            ag = crowd->getEditableAgent(n->crowdIndex);
        } else if (moved > 1e-8f) {
            ag->corridor.movePosition(p, query, filter);
            dtVcopy(ag->npos, ag->corridor.getPos());
        }
        n->before = Vector3{ag->npos[0], ag->npos[1], ag->npos[2]};

        // Brake so as to stop at the stopping distance rather than overshoot it.
        float speed = std::max(a->speed, 0.0f), accel = std::max(a->acceleration, 0.0f);
        if (a->hasDestination_ && !n->arrived && !a->isStopped && n->remaining > 0) {
            float room = std::max(0.0f, n->remaining - a->stoppingDistance);
            speed = std::min(speed, std::sqrt(2 * accel * room) + 0.05f);
        }
        if (std::abs(speed - n->paramSpeed) > 1e-3f || accel != n->paramAccel ||
            a->radius != n->paramRadius || a->height != n->paramHeight) {
            dtCrowdAgentParams prm = ag->params;
            prm.maxSpeed = speed;
            prm.maxAcceleration = accel;
            prm.radius = std::clamp(a->radius, 0.05f, kMaxAgentRadius);
            prm.height = std::max(a->height, 0.1f);
            prm.collisionQueryRange = QueryRange(prm.radius);
            prm.pathOptimizationRange = prm.radius * 30;
            crowd->updateAgentParameters(n->crowdIndex, &prm);
            n->paramSpeed = speed;
            n->paramAccel = accel;
            n->paramRadius = a->radius;
            n->paramHeight = a->height;
        }

        if (a->isStopped) {
            if (!n->stoppedSent) crowd->requestMoveVelocity(n->crowdIndex, zero);
            n->stoppedSent = true;
            continue;
        }
        if (n->stoppedSent) {
            n->stoppedSent = false;
            n->targetDirty = a->hasDestination_;
            n->requested = Vector3{1e30f, 1e30f, 1e30f};
        }
        if (n->targetDirty) {
            n->targetDirty = false;
            Vector3 d = a->destination_;
            bool close = glm::length(d - n->requested) < kRetargetDistance;
            bool held = n->arrived && glm::length(Vector3{d.x - pos.x, 0, d.z - pos.z}) <=
                                          a->stoppingDistance + 0.1f;
            bool planned = ag->targetState != DT_CROWDAGENT_TARGET_NONE &&
                           ag->targetState != DT_CROWDAGENT_TARGET_FAILED &&
                           ag->targetState != DT_CROWDAGENT_TARGET_VELOCITY;
            if (!(close && planned) && !held) {
                float t[3] = {d.x, d.y, d.z}, nearest[3];
                dtPolyRef ref = FindTarget(t, nearest);
                n->partial = !ref || std::hypot(nearest[0] - d.x, nearest[2] - d.z) > 0.5f;
                if (ref && crowd->requestMoveTarget(n->crowdIndex, ref, nearest)) {
                    n->requested = d;
                    n->arrived = false;
                    n->remaining = Distance(ag->npos, nearest);
                }
            }
        }
        if (a->hasDestination_ && !n->arrived && ag->targetState == DT_CROWDAGENT_TARGET_VALID &&
            n->remaining <= a->stoppingDistance + 0.05f) {
            crowd->requestMoveVelocity(n->crowdIndex, zero);
            n->arrived = true;
        }
    }
}

static_assert(std::is_same_v<dtPolyRef, unsigned int>);

unsigned int NavigationWorld::Impl::FindTarget(const float* t, float* nearest) const {
    dtPolyRef ref = 0;
    query->findNearestPoly(t, kTargetExtents, filter, &ref, nearest);
    if (ref) return ref;
    query->findNearestPoly(t, kMidTargetExtents, filter, &ref, nearest);
    const float reach = std::min(kMidTargetExtents[0], kMidTargetExtents[2]);
    if (!ref || dtVdistSqr(t, nearest) >= reach * reach)
        query->findNearestPoly(t, kFarTargetExtents, filter, &ref, nearest);
    return ref;
}

void NavigationWorld::Impl::ApplyAgents(float dt) {
    for (NavMeshAgent* a : agents) {
        auto* n = a->native_;
        if (n->crowdIndex < 0) continue;
        const dtCrowdAgent* ag = crowd->getAgent(n->crowdIndex);
        if (ag->state == DT_CROWDAGENT_STATE_INVALID) {
            // Its tile went away: off the mesh until one is built under it again.
            RemoveFromCrowd(*a);
            continue;
        }
        n->onMesh = true;
        if (!n->arrived && ag->targetState == DT_CROWDAGENT_TARGET_VALID) {
            float d = 0;
            const float* prev = ag->npos;
            for (int i = 0; i < ag->ncorners; ++i) {
                d += Distance(prev, &ag->cornerVerts[i * 3]);
                prev = &ag->cornerVerts[i * 3];
            }
            if (ag->ncorners == 0 || !(ag->cornerFlags[ag->ncorners - 1] & DT_STRAIGHTPATH_END))
                d += Distance(prev, ag->targetPos);
            n->remaining = d;
        } else if (n->arrived) {
            float t[3] = {n->requested.x, ag->npos[1], n->requested.z};
            n->remaining = Distance(ag->npos, t);
        }

        Vector3 vel{ag->vel[0], ag->vel[1], ag->vel[2]};
        a->velocity_ = vel;
        Transform& tr = a->transform();
        auto* rb = a->gameObject().GetComponent<Rigidbody>();
        if (rb && !rb->isKinematic()) {
            // Physics moves it, as far as the crowd moved it this frame (steering and the
            // push-apart of neighbours); it keeps its own fall.
            Vector3 step = (Vector3{ag->npos[0], ag->npos[1], ag->npos[2]} - n->before) / dt;
            float flatStep = std::hypot(step.x, step.z), limit = ag->params.maxSpeed * 1.5f + 0.5f;
            if (flatStep > limit) step *= limit / flatStep;
            // Setting the velocity would erase what forces gave the body since the last frame:
            // that is kept on top of the steering and fades. Its upward part is physics' own.
            if (float left = glm::length(n->push); left > 0)
                n->push *= std::max(0.0f, left - kPushFade * dt) / left;
            if (Rigidbody::Native* body = rb->native()) {
                n->push += Vector3{body->pushes.x, 0, body->pushes.z};
                body->pushes = {0, 0, 0};
                body->gatherPushes = true;
            }
            if (n->push != Vector3{0, 0, 0}) step += n->push;
            rb->SetVelocity({step.x, rb->velocity().y, step.z});
        } else {
            tr.SetPosition({ag->npos[0], ag->npos[1], ag->npos[2]});
        }
        float flat = std::hypot(vel.x, vel.z);
        if (flat > 0.1f && a->angularSpeed > 0) {
            Vector3 f = tr.forward();
            float current = std::atan2(f.x, f.z) * math::kRad2Deg;
            float wanted = std::atan2(vel.x, vel.z) * math::kRad2Deg;
            float delta = std::remainder(wanted - current, 360.0f);
            float step = a->angularSpeed * dt;
            delta = std::clamp(delta, -step, step);
            if (std::abs(delta) > 1e-4f)
                tr.SetRotation(math::AngleAxis(delta, math::Up()) * tr.rotation());
        }
    }
}

}  // namespace vt
