// A relaunch puts what outlives a world back as a new process has it: time, the registered
// statics, and the statics of every library that handed over its reset.
#include <gtest/gtest.h>

#include <string>

#include "platform/core/ProcessState.h"
#include "platform/core/Statics.h"
#include "platform/core/Time.h"

namespace vt {
namespace {

int gLibraryState = 0;  // stands for a library's own statics, kept out of the registry
std::string gRegisteredText = "start";
[[maybe_unused]] const bool kRegistered =
    Statics::Register("ProcessStateTest", "text", gRegisteredText) &&
    AddProcessReset([] { gLibraryState = 0; });

TEST(ProcessState, ARelaunchPutsTimeStaticsAndLibraryStateBack) {
    Time::timeScale = 0.25f;
    Time::fixedDeltaTime = 0.005f;
    Time::frameCount = 99;
    gRegisteredText = "changed in play";
    gLibraryState = 7;

    ResetProcessState();

    EXPECT_EQ(Time::timeScale, 1.0f);
    EXPECT_EQ(Time::fixedDeltaTime, 0.02f);
    EXPECT_EQ(Time::frameCount, 0);
    EXPECT_EQ(gRegisteredText, "start");
    EXPECT_EQ(gLibraryState, 0);
}

}  // namespace
}  // namespace vt
