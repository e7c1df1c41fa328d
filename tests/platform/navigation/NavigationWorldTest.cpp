#include <DetourNavMesh.h>
#include <DetourNavMeshQuery.h>

#include <cstring>
#include <functional>

#include "platform/navigation/NavMeshAgent.h"
#include "platform/navigation/NavigationWorld.h"
#include "platform/navigation/NavigationWorldImpl.h"
#include "platform/physics/PhysicsFixture.h"

namespace vt::test {
namespace {

class NavigationTest : public PhysicsFixture {
protected:
    void SetUp() override {
        PhysicsFixture::SetUp();
        nav = &world->AddSubsystem<NavigationWorld>();
    }
    // A herd animal: capsule, upright body, agent.
    NavMeshAgent& Animal(const std::string& name, Vector3 pos, bool withBody = true) {
        GameObject& g = Capsule(name, pos);
        g.tag = "animal";
        if (withBody) Body(g).SetConstraints(kFreezeRotation);
        auto& agent = g.AddComponent<NavMeshAgent>();
        agent.speed = 10;
        agent.acceleration = 8;
        agent.stoppingDistance = 1;
        agent.radius = 0.5f;
        return agent;
    }
    static float FlatDistance(Vector3 a, Vector3 b) { return std::hypot(a.x - b.x, a.z - b.z); }

    NavigationWorld* nav = nullptr;
};

class ReachesItsDestination : public NavigationTest, public ::testing::WithParamInterface<bool> {};

TEST_P(ReachesItsDestination, AndStopsAtItsStoppingDistance) {
    Ground(60, 400, 100);
    auto& agent = Animal("Zebra", {0, 0, 0}, GetParam());
    nav->BuildAllNow();
    Frames(2);
    ASSERT_TRUE(agent.isOnNavMesh());
    Vector3 target{12, 0, 75};
    ASSERT_TRUE(agent.SetDestination(target));
    float maxSpeed = 0;
    for (int i = 0; i < 60 * 15; ++i) {
        Frames(1);
        maxSpeed = std::max(maxSpeed, glm::length(agent.velocity()));
    }
    Vector3 p = agent.transform().position();
    EXPECT_NEAR(FlatDistance(p, target), agent.stoppingDistance, 0.35f);
    EXPECT_LT(glm::length(agent.velocity()), 0.2f);
    EXPECT_NEAR(maxSpeed, 10, 0.5f);
    EXPECT_NEAR(agent.remainingDistance(), agent.stoppingDistance, 0.35f);
    if (GetParam()) {
        // The body did the moving, on the ground.
        EXPECT_NEAR(p.y, 0, 0.05f);
        EXPECT_LT(glm::length(agent.gameObject().GetComponent<Rigidbody>()->velocity()), 0.3f);
    }
    // It faces where it went (yaw toward +x of +z).
    Vector3 f = agent.transform().forward();
    EXPECT_GT(f.z, 0.8f);
    EXPECT_GT(f.x, 0.05f);
}

INSTANTIATE_TEST_SUITE_P(WithAndWithoutBody, ReachesItsDestination, ::testing::Bool());

class GoesAround : public NavigationTest, public ::testing::WithParamInterface<bool> {};

TEST_P(GoesAround, AnEnabledObstacle) {
    const bool obstacleOn = GetParam();
    Ground(60, 400, 100);
    auto& rider = world->CreateObject("Rider");
    rider.transform().SetPosition({0, 0, 30});
    auto& obstacle = rider.AddComponent<NavMeshObstacle>();
    obstacle.size = {2, 2, 2};
    obstacle.center = {0, 1, 0};
    obstacle.enabled = obstacleOn;
    auto& agent = Animal("Zebra", {0, 0, 0});
    nav->BuildAllNow();
    Frames(2);
    agent.SetDestination({0, 0, 60});
    float closest = 1e9f;
    for (int i = 0; i < 60 * 10; ++i) {
        Frames(1);
        closest = std::min(closest, FlatDistance(agent.transform().position(), {0, 0, 30}));
    }
    EXPECT_NEAR(agent.transform().position().z, 59, 0.5f);
    if (obstacleOn)
        EXPECT_GT(closest, 1.0f + 0.5f * agent.radius);  // never into the rider
    else
        EXPECT_LT(closest, 0.3f);  // straight through where the rider would be
}

INSTANTIATE_TEST_SUITE_P(OnAndOff, GoesAround, ::testing::Bool());

TEST_F(NavigationTest, ObstaclesAndWallsAreCutOut) {
    Ground(60, 400, 100);
    Box("Wall", {0, 1, 30}, {40, 2, 1}, "wall");  // leaves gaps at both ends
    auto& agent = Animal("Zebra", {0, 0, 0});
    nav->BuildAllNow();
    Frames(2);
    agent.SetDestination({0, 0, 60});
    float widest = 0;
    for (int i = 0; i < 60 * 14; ++i) {
        Frames(1);
        widest = std::max(widest, std::abs(agent.transform().position().x));
    }
    EXPECT_NEAR(agent.transform().position().z, 59, 0.6f);
    EXPECT_GT(widest, 20);  // went round an end of the wall
}

TEST_F(NavigationTest, MovedGroundBlockIsWalkableAtItsNewPlace) {
    Box("B1", {0, -0.5f, 50}, {60, 1, 100}, "ground");
    // The second block is a lap ahead at first, as the track's blocks are before they move.
    const float lap = 4863;
    auto& b2 = Box("B2", {0, -0.5f, 150 + lap}, {60, 1, 100}, "ground");
    auto& agent = Animal("Zebra", {0, 0, 80});
    nav->BuildAllNow();
    Frames(2);
    agent.SetDestination({0, 0, 150});
    Seconds(8);
    EXPECT_LT(agent.transform().position().z, 100.5f);  // stuck at the end of B1

    b2.transform().SetPosition({0, -0.5f, 150});
    Seconds(8);  // the tiles follow within the frame budget
    EXPECT_NEAR(agent.transform().position().z, 149, 0.6f);

    // Far along, many laps on: the mesh still works there.
    b2.transform().SetPosition({0, -0.5f, 150 + 3 * lap});
    auto& far = Animal("Far", {0, 0, 120 + 3 * lap});
    nav->BuildAllNow();
    Frames(2);
    ASSERT_TRUE(far.isOnNavMesh());
    far.SetDestination({5, 0, 160 + 3 * lap});
    Seconds(6);
    EXPECT_NEAR(FlatDistance(far.transform().position(), {5, 0, 160 + 3 * lap}), 1, 0.4f);
}

TEST_F(NavigationTest, SwitchedOffGroundTakesTheMeshAway) {
    auto& ground = Ground(60, 100, 0);
    auto& agent = Animal("Zebra", {0, 0, 0});
    nav->BuildAllNow();
    Frames(2);
    ASSERT_TRUE(agent.isOnNavMesh());
    ground.SetActive(false);
    Frames(2);
    EXPECT_FALSE(agent.isOnNavMesh());
    ground.SetActive(true);
    nav->BuildAllNow();
    Frames(2);
    EXPECT_TRUE(agent.isOnNavMesh());
}

TEST_F(NavigationTest, AgentFarFromAnyTileIsOffTheMesh) {
    Ground(60, 100, 0);
    auto& agent = Animal("Zebra", {0, 0, 5000}, false);
    nav->BuildAllNow();
    agent.SetDestination({0, 0, 10});
    Frames(30);
    EXPECT_FALSE(agent.isOnNavMesh());
    EXPECT_EQ(agent.transform().position(), Vector3(0, 0, 5000));
}

TEST_F(NavigationTest, DisabledAgentLeavesTheBodyToItsScript) {
    Ground(60, 400, 100);
    auto& agent = Animal("Buffalo", {0, 0, 0});
    nav->BuildAllNow();
    agent.SetDestination({20, 0, 0});
    Frames(30);
    // Ridden: the agent is off and the script drives the body.
    agent.enabled = false;
    auto& runner = agent.gameObject().AddComponent<Runner>();
    runner.velocity = {0, 0, 18};
    Vector3 start = agent.transform().position();
    Seconds(1);
    auto* rb = agent.gameObject().GetComponent<Rigidbody>();
    EXPECT_NEAR(rb->velocity().z, 18, 0.2f);
    EXPECT_NEAR(agent.transform().position().z - start.z, 18, 1.0f);
    EXPECT_FALSE(agent.isOnNavMesh());
    // Let go: back on the mesh where it now is, and off towards its destination again.
    runner.enabled = false;
    agent.enabled = true;
    Vector3 left = agent.transform().position();
    Frames(1);
    EXPECT_TRUE(agent.isOnNavMesh());
    EXPECT_LT(FlatDistance(agent.transform().position(), left), 0.5f);
    agent.SetDestination(left + Vector3{0, 0, 20});
    Seconds(6);
    EXPECT_NEAR(FlatDistance(agent.transform().position(), left + Vector3{0, 0, 20}), 1, 0.4f);
}

// A push on a running animal, by whoever moves its body.
enum class Driver { Agent, Script };
struct PushCase {
    const char* name;
    Driver driver;
    bool blast;  // an explosion force over a step, else an impulse
    bool knocked;
};
void PrintTo(const PushCase& c, std::ostream* os) { *os << c.name; }

class PushedWhileRunning : public NavigationTest, public ::testing::WithParamInterface<PushCase> {};

TEST_P(PushedWhileRunning, AnAgentCarriesThePushThenRunsOnItsPath) {
    const PushCase c = GetParam();
    Ground(60, 400, 100);
    auto& agent = Animal("Zebra", {0, 0, 0});
    agent.acceleration = 60;  // the herd's: up to speed in a fraction of a second
    auto* rb = agent.gameObject().GetComponent<Rigidbody>();
    nav->BuildAllNow();
    const Vector3 destination{0, 0, 60};
    agent.SetDestination(destination);
    Runner* runner = nullptr;
    if (c.driver == Driver::Script) {
        agent.enabled = false;  // ridden: the script sets the velocity every frame
        runner = &agent.gameObject().AddComponent<Runner>();
        runner->velocity = {0, 0, 10};
    }
    Seconds(1);
    ASSERT_NEAR(rb->velocity().z, 10, 0.3f) << "at full speed";
    ASSERT_NEAR(agent.transform().position().x, 0, 0.01f);

    // From 3 units to the left: the blast falls off to 0.4 of its strength.
    Vector3 p = agent.transform().position();
    if (c.blast)
        rb->AddExplosionForce(1000, p - Vector3(3, 0, 0), 5, 0, ForceMode::Force);
    else
        rb->AddForce({8, 0, 0}, ForceMode::Impulse);
    float aside = 0;
    for (int i = 0; i < 30; ++i) {
        Frames(1);
        aside = std::max(aside, agent.transform().position().x);
    }
    if (!c.knocked) {
        EXPECT_LT(aside, 0.2f) << "what drives the body every frame has the last word";
        return;
    }
    EXPECT_GT(aside, 1) << "knocked aside within half a second";
    EXPECT_GT(agent.transform().position().z - p.z, 4) << "still running on meanwhile";
    // The push fades; the agent takes up its path from where the body is.
    Seconds(1.5f);
    EXPECT_LT(std::abs(rb->velocity().x), 1);
    EXPECT_GT(rb->velocity().z, 8);
    EXPECT_TRUE(agent.isOnNavMesh());
    Seconds(4);
    EXPECT_NEAR(FlatDistance(agent.transform().position(), destination), agent.stoppingDistance,
                0.4f)
        << "reached its destination";
}

INSTANTIATE_TEST_SUITE_P(Cases, PushedWhileRunning,
                         ::testing::Values(PushCase{"agent, blast", Driver::Agent, true, true},
                                           PushCase{"agent, impulse", Driver::Agent, false, true},
                                           PushCase{"script, blast", Driver::Script, true, false}),
                         [](const auto& info) {
                             std::string n = info.param.name;
                             std::erase_if(n, [](char ch) {
                                 return !std::isalnum(static_cast<unsigned char>(ch));
                             });
                             return n;
                         });

TEST_F(NavigationTest, TurnsNoFasterThanItsAngularSpeed) {
    Ground(60, 400, 100);
    auto& agent = Animal("Zebra", {0, 0, 0}, false);
    agent.angularSpeed = 60;
    nav->BuildAllNow();
    Frames(2);
    agent.SetDestination({25, 0, 0});  // due +x: a 90 degree turn
    Frames(30);                        // half a second
    float yaw = agent.transform().eulerAngles().y;
    EXPECT_NEAR(yaw, 30, 1.5f);
    Seconds(3);
    EXPECT_NEAR(agent.transform().eulerAngles().y, 90, 3);
}

TEST_F(NavigationTest, TilesAroundTheFocusAreBuiltAFewPerFrame) {
    auto& block = Box("B1", {0, -0.5f, 2000}, {60, 1, 4000}, "ground");
    auto& player = world->CreateObject("Player");
    player.transform().SetPosition({0, 0, 1000});
    nav->SetFocus(&player.transform());
    Frames(1);
    EXPECT_LE(nav->impl().builtThisFrame, 1);
    auto& agent = Animal("Zebra", {0, 0, 1150}, false);  // near the far end of the window
    for (int i = 0; i < 600 && !agent.isOnNavMesh(); ++i) Frames(1);
    EXPECT_TRUE(agent.isOnNavMesh());
    // The window moves with the player; tiles left far behind go.
    player.transform().SetPosition({0, 0, 3000});
    nav->BuildAllNow();
    Frames(1);
    EXPECT_FALSE(agent.isOnNavMesh());
    (void)block;
}

// What the mesh says about the ground around the focus: for each point of a grid, the height
// of the polygon under it, or -1000 where there is none.
std::vector<float> MeshSurvey(NavigationWorld& nav) {
    auto& impl = nav.impl();
    std::vector<float> out;
    const float reach[3] = {0.05f, 3, 0.05f};
    for (float z = -60; z <= 160; z += 0.5f)
        for (float x = -36; x <= 36; x += 0.5f) {
            float p[3] = {x, 0, z}, nearest[3] = {0, 0, 0};
            dtPolyRef ref = 0;
            impl.query->findNearestPoly(p, reach, impl.filter, &ref, nearest);
            out.push_back(ref ? nearest[1] : -1000.0f);
        }
    return out;
}

// The tiles of a scene's start are kept over a scene load and taken again only for exactly the
// ground they were built from: after a reload onto changed ground the mesh is the one a fresh
// world builds there, and onto the same ground too.
class StartTilesOverAReload;
using Scene = std::function<void(StartTilesOverAReload&)>;
struct ReloadCase {
    const char* name;
    Scene next;  // the scene built by the reload
};

class StartTilesOverAReload : public NavigationTest,
                              public ::testing::WithParamInterface<ReloadCase> {
public:
    // The start of a track: ground, a wall across it, a rock; the focus at the start.
    static void Track(StartTilesOverAReload& t, float wallZ = 30, float groundX = 0,
                      bool rock = true) {
        t.Box("Ground", {groundX, -0.5f, 100}, {60, 1, 400}, "ground");
        t.Box("Wall", {0, 1, wallZ}, {40, 2, 1}, "wall");
        if (rock) t.Box("Rock", {10, 1, 12}, {3, 2, 3}, "obstacle");
    }
    void Start(const Scene& scene) {
        scene(*this);
        GameObject& player = world->CreateObject("Player");
        nav->SetFocus(&player.transform());
        nav->BuildNearestNow(40);
    }
    using NavigationTest::Box;
};

TEST_P(StartTilesOverAReload, GiveTheMeshAFreshWorldBuilds) {
    const ReloadCase& c = GetParam();
    int load = 0;
    world->RegisterScene(0, [&](World&) {
        Start(load++ == 0 ? Scene([](StartTilesOverAReload& t) { Track(t); }) : c.next);
    });
    world->LoadSceneNow(0);
    Frames(30);  // play a little: tiles a frame
    world->LoadSceneNow(0);
    nav->BuildAllNow();
    const std::vector<float> reloaded = MeshSurvey(*nav);

    world.reset();
    world = std::make_unique<World>();
    physics = &world->AddSubsystem<PhysicsWorld>();
    nav = &world->AddSubsystem<NavigationWorld>();
    Start(c.next);
    nav->BuildAllNow();
    const std::vector<float> fresh = MeshSurvey(*nav);
    ASSERT_EQ(reloaded.size(), fresh.size());
    size_t differ = 0;
    for (size_t i = 0; i < fresh.size(); ++i) differ += reloaded[i] != fresh[i];
    EXPECT_EQ(differ, 0u) << "points where the reloaded mesh is not the fresh one";
    EXPECT_GT(std::count_if(fresh.begin(), fresh.end(), [](float y) { return y > -1000; }), 0)
        << "the survey saw some ground";
}

INSTANTIATE_TEST_SUITE_P(
    Reloads, StartTilesOverAReload,
    ::testing::Values(
        ReloadCase{"SameGround", [](StartTilesOverAReload& t) { StartTilesOverAReload::Track(t); }},
        ReloadCase{"WallMoved",
                   [](StartTilesOverAReload& t) { StartTilesOverAReload::Track(t, 18); }},
        ReloadCase{"RockGone",
                   [](StartTilesOverAReload& t) { StartTilesOverAReload::Track(t, 30, 0, false); }},
        ReloadCase{"ObstacleAdded",
                   [](StartTilesOverAReload& t) {
                       StartTilesOverAReload::Track(t);
                       t.Box("Log", {-8, 0.5f, 6}, {6, 1, 1}, "obstacle");
                   }},
        ReloadCase{"GroundShifted",
                   [](StartTilesOverAReload& t) { StartTilesOverAReload::Track(t, 30, 2.2f); }}),
    [](const auto& info) { return std::string(info.param.name); });

// A destination leads to the nearest point within a few units, else to the nearest within
// the far box, whichever boxes the look-up tries on the way: ahead, beside, past the far
// box's ends, above and below.
TEST_F(NavigationTest, DestinationsLeadToTheNearestPointOfTheirBox) {
    Ground(60, 200, 0);  // x -30..30, z -100..100
    Box("Rock", {0, 1, 60}, {20, 2, 4}, "obstacle");
    // From (0, 0, 200) this island straight ahead is nearer than the one off to the side,
    // which lies closer in both x and z.
    Box("Ahead", {0, -0.5f, 290}, {8, 1, 8}, "ground");
    Box("Aside", {67, -0.5f, 266}, {8, 1, 8}, "ground");
    nav->BuildAllNow();
    Frames(1);
    const float nearBox[3] = {6, 10, 6}, farBox[3] = {64, 20, 160};
    int found = 0;
    for (float x : {0.f, 20.f, 45.f, 70.f, 93.9f, 94.1f, 120.f})
        for (float z : {-150.f, 0.f, 58.f, 110.f, 163.9f, 164.1f, 200.f, 259.f, 262.f})
            for (float y : {0.f, 14.f, -25.f}) {
                float t[3] = {x, y, z}, got[3] = {0, 0, 0}, want[3] = {0, 0, 0};
                dtPolyRef ref = 0;
                nav->impl().query->findNearestPoly(t, nearBox, nav->impl().filter, &ref, want);
                if (!ref)
                    nav->impl().query->findNearestPoly(t, farBox, nav->impl().filter, &ref, want);
                ASSERT_EQ(nav->impl().FindTarget(t, got), ref) << x << " " << y << " " << z;
                if (!ref) continue;
                ++found;
                EXPECT_EQ(std::memcmp(got, want, sizeof got), 0) << x << " " << y << " " << z;
            }
    EXPECT_GT(found, 50);
}

// Tiles are built ahead of need in quiet frames. Whatever happens to the ground in between,
// the mesh a run ends with is the one it would have without building ahead.
struct AheadCase {
    const char* name;
    void (*change)(World& w, GameObject& ground);
};
void PrintTo(const AheadCase& c, std::ostream* os) { *os << c.name; }
class TilesBuiltAhead : public NavigationTest, public ::testing::WithParamInterface<AheadCase> {
protected:
    // Every built tile's polygons, vertices and their neighbours, as bytes.
    std::vector<unsigned char> RunAndDescribe(bool ahead, size_t* prebuiltBefore, size_t* taken) {
        auto& ground = Box("B1", {0, -0.5f, 2000}, {60, 1, 4000}, "ground");
        auto& player = world->CreateObject("Player");
        player.transform().SetPosition({0, 0, 1000});
        nav->impl().buildAhead = ahead;
        nav->SetFocus(&player.transform());
        Frames(300);  // the window is built, then the quiet frames build ahead
        auto before = nav->impl().prebuilt;
        *prebuiltBefore = before.size();
        // The change and two tiles more of the window come in one frame: the tiles built
        // ahead are wanted before a quiet frame could look at them again.
        GetParam().change(*world, ground);
        player.transform().SetPosition(player.transform().position() + Vector3{0, 0, 16});
        Frames(300);
        *taken = 0;
        for (auto& p : before) {
            bool still = false;
            for (auto& q : nav->impl().prebuilt) still |= q.coord == p.coord;
            if (!still) ++*taken;
        }
        std::vector<unsigned char> out;
        auto put = [&](const void* p, size_t n) {
            auto* c = static_cast<const unsigned char*>(p);
            out.insert(out.end(), c, c + n);
        };
        for (auto& [coord, tile] : nav->impl().tiles) {
            put(&coord, sizeof coord);
            const dtMeshTile* t = nav->impl().mesh->getTileAt(coord.first, coord.second, 0);
            if (!t || !t->header) continue;
            put(&t->header->polyCount, sizeof(int));
            put(t->verts, sizeof(float) * 3 * size_t(t->header->vertCount));
            for (int i = 0; i < t->header->polyCount; ++i) {
                put(t->polys[i].verts, sizeof t->polys[i].verts);
                put(t->polys[i].neis, sizeof t->polys[i].neis);
            }
        }
        return out;
    }
};

TEST_P(TilesBuiltAhead, LeaveTheMeshAsABuildThenWouldMakeIt) {
    size_t prebuilt = 0, taken = 0;
    auto with = RunAndDescribe(true, &prebuilt, &taken);
    ASSERT_GT(prebuilt, 0u);
    ASSERT_GT(taken, 0u);  // the run went over tiles built ahead
    world.reset();
    world = std::make_unique<World>();
    physics = &world->AddSubsystem<PhysicsWorld>();
    nav = &world->AddSubsystem<NavigationWorld>();
    auto without = RunAndDescribe(false, &prebuilt, &taken);
    EXPECT_EQ(prebuilt, 0u);
    ASSERT_FALSE(with.empty());
    EXPECT_TRUE(with == without);
}

INSTANTIATE_TEST_SUITE_P(
    Ground, TilesBuiltAhead,
    ::testing::Values(AheadCase{"unchanged", [](World&, GameObject&) {}},
                      AheadCase{"a_wall_put_down_ahead",
                                [](World& w, GameObject&) {
                                    auto& wall = w.CreateObject("Wall");
                                    wall.tag = "wall";
                                    wall.transform().SetPosition({0, 1, 1170});
                                    wall.AddComponent<BoxCollider>().size = {30, 2, 1};
                                }},
                      AheadCase{"the_ground_narrowed",
                                [](World&, GameObject& g) {
                                    g.GetComponent<BoxCollider>()->size = {40, 1, 4000};
                                }}),
    [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace vt::test
