/*
 * Drives the herd spawner through a real component in a built world and checks its timing and
 * placement. One half feeds it a distance and a stored game count, runs a frame and reads back the
 * spawn interval. The other calls the spawn method directly and inspects the static animal list,
 * which the state dump and the getter expose too. Distance, start flag and stored count live in
 * statics or device preferences, so each test sets them before the step that reads them.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <limits>
#include <set>

#include "actors/herd/AnimalGenerator.h"
#include "support/RideFixture.h"

using namespace vt;
using vt::test::RideFixture;

namespace {

// Player and prefabs are assigned inside the same Build call that creates the component, so they
// are in place before the test runs its first frame.
AnimalGenerator& Generator(RideFixture& f, GameObject& player) {
    AnimalGenerator* g = nullptr;
    f.world.Build([&] {
        GameObject& o = GameObject::Create("AnimalGenerator");
        g = &o.AddComponent<AnimalGenerator>();
        g->player = &player;
        g->Buffalo = f.AnimalPrefab("Buffalo");
        g->Zebra = f.AnimalPrefab("Zebra");
    });
    return *g;
}

}  // namespace

constexpr int kMaxCount = std::numeric_limits<int32_t>::max();

// Expected interval is 3 - meter - gameRunCount seconds, where meter is distance / 1000 and
// gameRunCount is the new count / 100, both capped at 1.
struct IntervalCase {
    float distanceMetres;
    int storedGames;  // -1: first launch, no key yet
    float meter, gameRunCount, interval;
};
void PrintTo(const IntervalCase& c, std::ostream* os) {
    *os << c.distanceMetres << " m, " << c.storedGames << " games stored";
}

class SpawnInterval : public ::testing::TestWithParam<IntervalCase> {};

TEST_P(SpawnInterval, ShrinksWithDistanceAndGamesPlayed) {
    const IntervalCase c = GetParam();
    RideFixture f;
    // With -1 the key stays unwritten, so the spawner has to start from a missing value and still
    // count this game as 1.
    if (c.storedGames >= 0) Device::Prefs().SetInt("GamePlayedCounter", c.storedGames);
    UIManager::DistanceFloat = c.distanceMetres;
    GameObject& player = GameObject::Create("Player");
    AnimalGenerator& g = Generator(f, player);
    f.Frames(1);
    // The count stops at the largest 32-bit number instead of wrapping to a negative share.
    const int counted = c.storedGames == kMaxCount ? kMaxCount : std::max(c.storedGames, 0) + 1;
    EXPECT_EQ(Device::Prefs().GetInt("GamePlayedCounter"), counted);
    EXPECT_EQ(g.GamePlayedCounter, counted);
    EXPECT_NEAR(AnimalGenerator::meter, c.meter, 1e-6);
    EXPECT_NEAR(AnimalGenerator::gameRunCount, c.gameRunCount, 1e-6);
    EXPECT_NEAR(g.InstantiateRate, c.interval, 1e-5);
}

// For 500 m and 49 stored games the count becomes 50, both shares are 0.5 and the interval is 3 -
// 0.5 - 0.5 = 2. With 2000 m and 299 games both shares stop at 1, which leaves 1 s.
INSTANTIATE_TEST_SUITE_P(Cases, SpawnInterval,
                         ::testing::Values(IntervalCase{0, -1, 0, 0.01f, 2.99f},  // first launch
                                           IntervalCase{500, 49, 0.5f, 0.5f, 2.0f},
                                           IntervalCase{2000, 299, 1, 1,
                                                        1.0f},  // capped; floor 1 s
                                           IntervalCase{0, kMaxCount, 0, 1, 2.0f}));

TEST(Spawner, PlacesBoughtKindsAcrossTheGroundPulledInByTwo) {
    RideFixture f;
    f.Ground(-10.4f, 10.6f, -100, 300);
    GameObject& player = GameObject::Create("Player");
    player.transform().SetPosition({0, 1, 0});
    AnimalGenerator& g = Generator(f, player);
    f.Frames(1);
    ASSERT_EQ(AnimalGenerator::animalList->size(), 0u) << "nothing ahead before the run starts";
    GameManager::IsStart = true;
    for (int k = 0; k < 200; ++k) g.AnimalGen();
    // The ground runs from -10.4 to 10.6. Moving each edge in by 2 gives -8.4 and 8.6, and
    // dropping the fraction gives -8 and 8.
    EXPECT_EQ(g.minX, -8);
    EXPECT_EQ(g.maxX, 8);
    std::set<int> xs;
    for (const Ref<GameObject>& a : *AnimalGenerator::animalList) {
        ASSERT_TRUE(a);
        Vector3 p = a->transform().position();
        xs.insert(int(p.x));
        EXPECT_EQ(p.x, float(int(p.x)));
        EXPECT_EQ(p.y, 0.5f);
        EXPECT_EQ(p.z, 120);
        EXPECT_EQ(a->transform().GetChild(0).gameObject().name, "Buffalo") << "only bought kinds";
    }
    ASSERT_EQ(AnimalGenerator::animalList->size(), 200u);
    const DumpValue dumped = Statics::Dump()["AnimalGenerator"]["animalList"];
    ASSERT_EQ(dumped.size(), 200u) << "the state dump lists the herd";
    EXPECT_EQ(dumped[0], "Buffalo(Clone)");
    EXPECT_EQ(*xs.begin(), -8);
    // The upper bound is exclusive, so 7 is the largest x. 200 spawns over 16 columns make it very
    // unlikely that either end is missed.
    EXPECT_EQ(*xs.rbegin(), 7);

    // A removed animal leaves the shared list without a gap.
    Ref<GameObject> second = (*AnimalGenerator::animalList)[1];
    Destroy(*second);
    f.Frames(1);
    AnimalList fresh = g.GetAnimalList();
    EXPECT_EQ(fresh->size(), 199u);
    EXPECT_TRUE(std::all_of(fresh->begin(), fresh->end(), [](auto& r) { return bool(r); }));
    // The getter hands out the same list as the static, not a copy, so a caller that changes it
    // changes the herd.
    EXPECT_EQ(fresh, AnimalGenerator::animalList);
}
