// What a desktop player meets around the game: the Quit button, --version and --help, and a
// terminal that shows debug lines only when asked.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>

#include "DumpQueries.h"
#include "GameFolder.h"
#include "Scenarios.h"

namespace vt::e2e {
namespace {

TEST(QuitButton, EndsTheGameAsClosingTheWindowDoes) {
    GameFolder folder;
    PlayResult r = folder.Play(Script().Click(0.5, "QuitButton").QuitAt(5.0));
    ASSERT_EQ(r.process.exitCode, 0) << r.process.Describe();
    // Over on the frame the click lands, long before the script's own end...
    EXPECT_LT(r.dump["frame"].get<int>(), 40);
    // ...through the quit step, which leaves the reminders scheduled.
    EXPECT_EQ(r.dump["notifications"].size(), 16u);
}

TEST(CommandLine, VersionAndHelpWithTheControls) {
    GameFolder folder;
    ProcessResult version = folder.Vantoola({"--version"});
    EXPECT_EQ(version.exitCode, 0) << version.Describe();
    EXPECT_EQ(version.out.rfind("vantoola ", 0), 0u) << version.out;
    EXPECT_EQ(std::count(version.out.begin(), version.out.end(), '\n'), 1);
    ProcessResult help = folder.Vantoola({"--help"});
    EXPECT_EQ(help.exitCode, 0) << help.Describe();
    for (const char* control :
         {"Space", "Escape", "F11", "Alt+Enter", "arrow keys", "left stick", "Start"})
        EXPECT_NE(help.out.find(control), std::string::npos) << control;
}

TEST(DebugLines, ReachTheTerminalOnlyWithVerbose) {
    // Sound off, a fall and RETRY, sound on in the new scene: one debug line.
    Script s = JumpAndFall();
    s.Click(0.3, "MainMenuSound")
        .Click(kShortRetry, "RetryButton")
        .Click(kShortRetry + 0.5, "MainMenuSound");
    s = s.QuitAt(kShortRetry + 1.0);
    PlayResult quiet = GameFolder().Play(s);
    PlayResult verbose = GameFolder().Play(s, {"--verbose"});
    ASSERT_EQ(quiet.process.exitCode, 0) << quiet.process.Describe();
    ASSERT_EQ(verbose.process.exitCode, 0) << verbose.process.Describe();
    // Kept either way for the dump; printed only when asked.
    EXPECT_EQ(LogTexts(quiet.dump, "debug").size(), 1u);
    EXPECT_EQ(quiet.process.err.find("debug:"), std::string::npos) << quiet.process.err;
    EXPECT_NE(verbose.process.err.find("vantoola: debug: "), std::string::npos)
        << verbose.process.err;
}

}  // namespace
}  // namespace vt::e2e
