/*
 * Pins down the order of script callbacks and when changes to objects take effect. A Journaling
 * script writes each callback into the fixture's journal, the tests step the world frame by frame,
 * and the journal is compared with the expected order. The later tests check that activation acts
 * at once, that destruction waits for the end of the frame, and that lookup passes over inactive
 * objects.
 */
#include <gtest/gtest.h>

#include "CoreFixture.h"
#include "platform/core/GameObject.h"

using namespace vt;
using vt::test::CoreFixture;

namespace {

// `journal` and `id` must be set before Awake can run, because Note uses the pointer without a
// check.
struct Journaling : Behaviour {
    std::vector<std::string>* journal = nullptr;
    std::string id;
    void Note(const std::string& what) { journal->push_back(id + ":" + what); }
    void Awake() override { Note("Awake"); }
    void OnEnable() override { Note("OnEnable"); }
    void Start() override {
        Note("Start");
        // A delay of 0 still does not call at once: the invoke lands after Update in the same
        // frame. The coroutine below does run at once, up to its first co_await, so RoutineBegin
        // comes straight after Start.
        Invoke(&Journaling::Invoked, 0);
        StartCoroutine(Routine());
    }
    void FixedUpdate() override { Note("FixedUpdate"); }
    void Update() override { Note("Update"); }
    void OnDisable() override { Note("OnDisable"); }
    void OnDestroy() override { Note("OnDestroy"); }
    void Invoked() { Note("Invoke"); }
    // The return type needs its namespace, because the method has the same name and hides the type
    // inside this class.
    vt::Routine Routine() {
        Note("RoutineBegin");
        co_await NextFrame{};
        Note("RoutineNextFrame");
    }
};

Journaling& AddJournaling(CoreFixture& f, const std::string& id, GameObject*& go) {
    Journaling* j = nullptr;
    // Awake is held back until the lambda has returned, which leaves time to fill in the fields
    // after AddComponent.
    f.world.Build([&] {
        go = &GameObject::Create(id);
        j = &go->AddComponent<Journaling>();
        j->journal = &f.journal;  // set before Awake, as a builder would
        j->id = id;
    });
    return *j;
}

}  // namespace

TEST(Lifecycle, FrameOrderFromAwakeToRoutines) {
    CoreFixture f;
    GameObject* go;
    AddJournaling(f, "a", go);
    f.Frames(2);
    // The first frame brings 1/60 = 0.0167 s, short of a 0.02 s step. After the second there are
    // 0.0333 s, enough for one step with 0.0133 s left over.
    std::vector<std::string> expected = {
        "a:Awake", "a:OnEnable",
        // frame 1: Start, one fixed step (1/60 < 0.02 leaves none; see below), Update, invoke
        "a:Start", "a:RoutineBegin", "a:Update", "a:Invoke",
        // frame 2: 2/60 of game time has passed, so one fixed step of 0.02 runs
        "a:FixedUpdate", "a:Update", "a:RoutineNextFrame"};
    EXPECT_EQ(f.journal, expected);
}

TEST(Lifecycle, InactiveObjectWakesOnFirstActivationAndStartsBeforeItsFirstUpdate) {
    CoreFixture f;
    GameObject* go;
    f.world.Build([&] {
        go = &GameObject::Create("later");
        // Deactivated before the component is added, so Awake stays pending when Build ends and
        // three frames pass without an entry.
        go->SetActive(false);
        auto& j = go->AddComponent<Journaling>();
        j.journal = &f.journal;
        j.id = "b";
    });
    f.Frames(3);
    EXPECT_TRUE(f.journal.empty());
    go->SetActive(true);
    EXPECT_EQ(f.journal, (std::vector<std::string>{"b:Awake", "b:OnEnable"}));
    f.Frames(1);
    ASSERT_GE(f.journal.size(), 4u);
    EXPECT_EQ(f.journal[2], "b:Start");
    go->SetActive(false);
    EXPECT_EQ(f.journal.back(), "b:OnDisable");
}

TEST(Lifecycle, DestroyIsDeferredAndHandlesTurnFalse) {
    CoreFixture f;
    GameObject* go;
    Journaling& j = AddJournaling(f, "c", go);
    GameObject& child = GameObject::Create("child");
    // The child is never destroyed by name; its handle has to turn false because it goes with its
    // parent.
    child.transform().SetParent(&go->transform());
    Ref<GameObject> handle = go, childHandle = &child;
    Ref<Journaling> script = &j;
    f.Frames(1);
    Destroy(*go);
    EXPECT_TRUE(handle) << "still there until the end of the frame";
    f.Frames(1);
    EXPECT_FALSE(handle);
    EXPECT_FALSE(childHandle);
    EXPECT_FALSE(script);
    EXPECT_EQ(f.journal.back(), "c:OnDestroy");
    EXPECT_EQ(GameObject::Find("c"), nullptr);
}

TEST(Lifecycle, FindSeesActiveObjectsOnly) {
    CoreFixture f;
    GameObject& a = GameObject::Create("UIManager");
    GameObject& parent = GameObject::Create("parent");
    GameObject& b = GameObject::Create("hidden");
    b.transform().SetParent(&parent.transform());
    parent.SetActive(false);
    EXPECT_EQ(GameObject::Find("UIManager"), &a);
    EXPECT_EQ(GameObject::Find("hidden"), nullptr);
    // The child's own flag is still set. Only the inactive parent takes it out of the hierarchy
    // and hides it from Find.
    EXPECT_FALSE(b.activeInHierarchy());
    EXPECT_TRUE(b.activeSelf());
}
