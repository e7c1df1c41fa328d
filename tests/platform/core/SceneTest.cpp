/*
 * Covers what surrounds single objects in a world: scene loads, registered statics, prefab
 * instances, parenting of transforms, seeded random numbers and component registries. Most tests
 * build a few objects in a CoreFixture, make one change and check the result, with a frame in
 * between where the change is deferred. The counters in Counter are static and outlive each test's
 * world, so a test that reads them first sets them itself.
 */
#include <gtest/gtest.h>

#include "CoreFixture.h"
#include "platform/core/GameObject.h"
#include "platform/core/Random.h"

using namespace vt;
using vt::test::CoreFixture;

namespace {

// `loads` counts every Awake and never falls, while `instances` falls again in OnDestroy and so
// gives the number alive.
struct Counter : Behaviour {
    static inline int loads = 0;
    static inline int instances = 0;
    void Awake() override {
        ++loads;
        ++instances;
    }
    void OnDestroy() override { --instances; }
};
// A namespace-scope initialiser, so Statics knows `loads` before the tests run and ResetAll can
// put it back to 0. `instances` is not registered.
const bool registered = Statics::Register("Counter", "loads", Counter::loads);

struct Survivor : Behaviour {
    void Awake() override { DontDestroyOnLoad(gameObject()); }
};

}  // namespace

TEST(Scenes, ReloadKeepsStaticsAndSurvivorsAndRebuildsTheRest) {
    CoreFixture f;
    Counter::loads = Counter::instances = 0;
    f.world.RegisterScene(0, [](World&) {
        GameObject::Create("counter").AddComponent<Counter>();
        GameObject::Create("survivor");
    });
    // This load acts at once and brings `loads` to 1. The one requested through SceneManager below
    // waits for the end of the frame and brings it to 2.
    f.world.LoadSceneNow(0);
    // Made outside the scene's builder, so a reload would not bring it back: if it is there
    // afterwards, it survived.
    GameObject& keep = GameObject::Create("keeper");
    keep.AddComponent<Survivor>();
    Ref<GameObject> old = GameObject::Find("counter");
    Ref<GameObject> kept = &keep;
    SceneManager::LoadScene(0);
    EXPECT_TRUE(old) << "a load takes effect at the end of the frame";
    f.Frames(1);
    EXPECT_FALSE(old);
    EXPECT_TRUE(kept);
    EXPECT_EQ(Counter::loads, 2) << "statics keep their values";
    // The old counter's OnDestroy and the new one's Awake balance out, so one instance remains
    // after two loads.
    EXPECT_EQ(Counter::instances, 1);
    ASSERT_NE(GameObject::Find("counter"), nullptr);
}

TEST(Scenes, RelaunchPutsStaticsBackToProcessStart) {
    Counter::loads = 41;
    Statics::ResetAll();
    EXPECT_EQ(Counter::loads, 0);
    EXPECT_EQ(Statics::Dump()["Counter"]["loads"], 0);
}

TEST(Scenes, InstantiateBuildsThenPlacesThenWakes) {
    CoreFixture f;
    float seenY = -1;
    struct Probe : Behaviour {
        float* seen = nullptr;
        // Copies the height during Awake, the only moment that tells whether placement came first.
        // The -1 it replaces is no height the test uses.
        void Awake() override { *seen = transform().position().y; }
    };
    Prefab prefab{"probe", [&]() -> GameObject& {
                      GameObject& g = GameObject::Create("probe");
                      g.AddComponent<Probe>().seen = &seenY;
                      return g;
                  }};
    GameObject& copy = Instantiate(prefab, {1, 2, 3}, math::Euler(0, 90, 0));
    EXPECT_EQ(copy.transform().position(), Vector3(1, 2, 3));
    EXPECT_EQ(seenY, 2) << "fields are set and the root placed before Awake";
}

TEST(Transforms, ParentsScaleAndWorldPoseStays) {
    CoreFixture f;
    GameObject& parent = GameObject::Create("parent");
    GameObject& child = GameObject::Create("child");
    parent.transform().SetPosition({0, 0, 10});
    parent.transform().SetLocalScale({2, 2, 2});
    parent.transform().SetEulerAngles({0, 90, 0});
    child.transform().SetPosition({5, 1, 10});
    child.transform().SetParent(&parent.transform());
    EXPECT_NEAR(glm::distance(child.transform().position(), Vector3(5, 1, 10)), 0, 1e-4);
    // The child is (5, 1, 0) away from its parent, a length of √26. The turn keeps that length,
    // and the parent's scale of 2 halves it in local units.
    EXPECT_NEAR(glm::length(child.transform().localPosition()), std::sqrt(26.0f) / 2, 1e-4);
    parent.transform().SetPosition({0, 0, 20});
    EXPECT_NEAR(child.transform().position().z, 20, 1e-4);
    // Parenting must have set the local scale to 0.5, since 0.5 × 2 gives the world scale of 1
    // again.
    EXPECT_NEAR(child.transform().lossyScale().x, 1, 1e-6) << "its size stays too";
    EXPECT_EQ(&child.transform().root(), &parent.transform());
    EXPECT_EQ(&parent.transform().GetChild(0), &child.transform());
    child.transform().SetParent(nullptr);
    EXPECT_EQ(parent.transform().childCount(), 0);
    EXPECT_NEAR(child.transform().localScale().x, 1, 1e-6);
}

TEST(Random, SeededAndInRange) {
    // Seeding twice with the same number must repeat the whole sequence. For integers the upper
    // end is left out, so Range(0, 2) gives 0 or 1, and fifty draws are expected to show both.
    Random::InitState(7);
    std::vector<int> a;
    for (int i = 0; i < 50; ++i) a.push_back(Random::Range(0, 2));
    Random::InitState(7);
    for (int i = 0; i < 50; ++i) EXPECT_EQ(Random::Range(0, 2), a[i]);
    bool sawZero = false, sawOne = false;
    for (int v : a) (v == 0 ? sawZero : sawOne) = true;
    EXPECT_TRUE(sawZero && sawOne);
    for (int i = 0; i < 1000; ++i) {
        float x = Random::Range(4.0f, 13.0f);
        ASSERT_GE(x, 4.0f);
        ASSERT_LE(x, 13.0f);
    }
    // An empty integer range returns its lower end.
    EXPECT_EQ(Random::Range(5, 5), 5);
}

namespace {

// A component kind that keeps its world's registry, as animators and sound sources do.
struct Listed : Component {
    void OnAttached() override { gameObject().world().Registry<Listed>().push_back(this); }
    // The registry holds plain pointers, so a component has to take itself out before it goes or
    // the list would point to freed memory.
    void OnDetached() override { std::erase(gameObject().world().Registry<Listed>(), this); }
};

}  // namespace

TEST(Registries, EachWorldListsOnlyItsOwnLiveComponents) {
    CoreFixture f;
    // Objects are made through a named world here, not through GameObject::Create, because a
    // second world becomes the current one further down.
    Listed& a = f.world.CreateObject("a").AddComponent<Listed>();
    GameObject& b = f.world.CreateObject("b");
    Listed& bListed = b.AddComponent<Listed>();
    {
        World other;  // current while it lives
        Listed& c = other.CreateObject("c").AddComponent<Listed>();
        EXPECT_EQ(other.Registry<Listed>(), std::vector<Listed*>{&c});
    }  // its components leave its registry as it ends
    EXPECT_EQ(f.world.Registry<Listed>(), (std::vector<Listed*>{&a, &bListed}));

    Destroy(b);
    EXPECT_EQ(f.world.Registry<Listed>().size(), 2u) << "a destroy takes effect at the frame's end";
    f.Frames(1);
    EXPECT_EQ(f.world.Registry<Listed>(), std::vector<Listed*>{&a});
}
