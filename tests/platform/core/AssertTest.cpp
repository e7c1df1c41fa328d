// The engine's invariant checks fire on the faults they name, reach the installed handler,
// and by default leave one error line before stopping the process.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "CoreFixture.h"
#include "platform/core/Assert.h"
#include "platform/core/GameObject.h"
#include "platform/core/Log.h"

using namespace vt;
using vt::test::CoreFixture;

namespace {

// Filled by Record and emptied by each new Recorded, so a test compares only the failures raised
// since its own recorder was made.
std::vector<std::string> gFailures;

// Keeps the reason alone and returns, so the code that failed its check runs on instead of
// stopping the process.
void Record(const char*, const char* reason, const char*, int) { gFailures.push_back(reason); }

// Installs the recording handler for one test, and puts the previous one back.
struct Recorded {
    // This initialiser runs before the constructor body, so Record is already installed when the
    // list is cleared.
    AssertHandler previous = SetAssertHandler(Record);
    Recorded() { gFailures.clear(); }
    ~Recorded() { SetAssertHandler(previous); }
};

struct Listed : Behaviour {};

// Calls Step from inside Update to provoke the nesting check. The flag is set before the call, so
// neither a nested update nor the second frame of the test can raise the fault again.
struct SteppingItsOwnWorld : Behaviour {
    void Update() override {
        if (!done) {
            done = true;
            gameObject().world().Step(1.0f / 60);
        }
    }
    bool done = false;
};

TEST(EngineCheck, EachFaultReachesTheHandlerWithItsReason) {
    struct Case {
        const char* fault;
        // A plain function pointer is enough because none of the lambdas in the table captures
        // anything.
        void (*make)(CoreFixture&);
        const char* reason;
    };
    const Case cases[] = {
        {"a handle used after its object is destroyed",
         [](CoreFixture& f) {
             GameObject* go = nullptr;
             f.world.Build([&] { go = &GameObject::Create("gone"); });
             Ref<GameObject> handle(go);
             f.world.Destroy(*go);
             f.Frames(1);
             (void)handle.operator->();
         },
         "use of a destroyed or empty object handle"},
        {"a registry entered twice",
         [](CoreFixture& f) {
             Listed item;
             f.world.Enlist(&item);
             f.world.Enlist(&item);
         },
         "registered twice"},
        {"a registry left without entering it",
         [](CoreFixture& f) {
             Listed item;
             f.world.Delist(&item);
         },
         "left a registry it had not entered"},
        {"a step called from inside the step",
         [](CoreFixture& f) {
             f.world.Build([&] { GameObject::Create("s").AddComponent<SteppingItsOwnWorld>(); });
             f.Frames(2);
         },
         "World::Step called from inside its own step"},
    };
    for (const Case& c : cases) {
        Recorded recorded;
        {
            // The inner scope destroys the world while the recorder is still installed, so a
            // failure raised during teardown would also count against the single expected reason.
            CoreFixture f;
            c.make(f);
        }
        EXPECT_EQ(gFailures, std::vector<std::string>{c.reason}) << c.fault;
    }
}

// Object a leaves and enters again while b stays, and b then leaves first, so neither re-entry nor
// the order of leaving may count as a fault.
TEST(EngineCheck, PairedUseRaisesNothing) {
    Recorded recorded;
    CoreFixture f;
    Listed a, b;
    f.world.Enlist(&a);
    f.world.Enlist(&b);
    f.world.Delist(&a);
    f.world.Enlist(&a);
    f.world.Delist(&b);
    f.world.Delist(&a);
    f.Frames(3);
    EXPECT_TRUE(gFailures.empty());
    EXPECT_TRUE(f.world.Registry<Listed>().empty());
}

// The browser build of GoogleTest has no death tests.
#if GTEST_HAS_DEATH_TEST
TEST(EngineCheckDeathTest, TheDefaultLogsOneLineAndStops) {
    // The statement runs in a child process, so the echo setting and the stop do not touch this
    // one. The echo must be on there, since the pattern is matched against the child's stderr.
    EXPECT_DEATH(
        {
            Log::SetEcho(true);
            AssertFailed("x > 0", "a reason", "File.cpp", 12);
        },
        "engine check failed: a reason \\(x > 0, File.cpp:12\\)");
}
#endif

}  // namespace
