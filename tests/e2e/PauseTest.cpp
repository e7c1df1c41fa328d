// Pausing a run from its button, and the reminders that leaving the game schedules.
#include <gtest/gtest.h>

#include <algorithm>
#include <ctime>
#include <iomanip>
#include <ostream>
#include <sstream>
#include <string>

#include "DumpQueries.h"
#include "GameFolder.h"
#include "Scenarios.h"

namespace vt::e2e {
namespace {

using nlohmann::json;

constexpr double kPause = 2.0, kResume = 3.0;

Script PausedRun() {
    Script s;
    s.Click(kStart, "StartButton").Click(kPause, "PauseButton");
    return s;
}

TEST(PauseButton, FreezesTheRunUnderThePauseMenu) {
    GameFolder folder;
    PlayResult early = folder.Play(PausedRun().QuitAt(kPause + 0.5));
    PlayResult late = GameFolder().Play(PausedRun().QuitAt(kPause + 3));
    ASSERT_EQ(early.process.exitCode, 0) << early.process.Describe();
    ASSERT_EQ(late.process.exitCode, 0) << late.process.Describe();

    for (const json* d : {&early.dump, &late.dump}) {
        EXPECT_TRUE(Shown(*d, "PauseMenu"));
        EXPECT_FALSE(Shown(*d, "InGameMenu"));
        EXPECT_EQ((*d)["timeScale"], 0.0);
        EXPECT_EQ(Game(*d, "IsPause"), true);
        EXPECT_EQ(Game(*d, "IsStart"), true);
        // Everything but the menu music waits.
        EXPECT_TRUE((*d)["sounds"]["Run"]["paused"].get<bool>());
        EXPECT_TRUE((*d)["sounds"]["jungle"]["paused"].get<bool>());
        EXPECT_TRUE(Playing(*d, "Main"));
    }
    // Game time, and the distance with it, stand still while paused.
    EXPECT_EQ(early.dump["time"], late.dump["time"]);
    EXPECT_EQ(StaticOf(early.dump, "UIManager", "DistanceFloat"),
              StaticOf(late.dump, "UIManager", "DistanceFloat"));
    EXPECT_GT(DistanceOf(early.dump), 0);
    EXPECT_EQ(TextOf(early.dump, "PauseMenuDistance"),
              std::to_string(DistanceOf(early.dump)) + "m");
}

TEST(PauseButton, ResumeRunsOnWithoutTakingTheTapAsAJump) {
    Script resumed = PausedRun();
    resumed.Click(kResume, "ResumeButton");
    PlayResult paused = GameFolder().Play(PausedRun().QuitAt(kResume));
    // Within the 0.1 s after resuming the pause flag still holds.
    PlayResult resuming = GameFolder().Play(resumed.QuitAt(kResume + 0.05));
    PlayResult running = GameFolder().Play(resumed.QuitAt(kResume + 1));
    for (const PlayResult* r : {&paused, &resuming, &running})
        ASSERT_EQ(r->process.exitCode, 0) << r->process.Describe();

    EXPECT_FALSE(Shown(resuming.dump, "PauseMenu"));
    EXPECT_TRUE(Shown(resuming.dump, "InGameMenu"));
    EXPECT_EQ(resuming.dump["timeScale"], 1.0);
    EXPECT_EQ(Game(resuming.dump, "IsPause"), true);

    const json& d = running.dump;
    EXPECT_EQ(Game(d, "IsPause"), false);
    EXPECT_EQ(d["timeScale"], 1.0);
    EXPECT_TRUE(Playing(d, "Run"));
    EXPECT_FALSE(d["sounds"]["Run"]["paused"].get<bool>());
    EXPECT_GT(StaticOf(d, "UIManager", "DistanceFloat").get<double>(),
              StaticOf(paused.dump, "UIManager", "DistanceFloat").get<double>());
    // The release of the RESUME click came while still paused: the rider rides on, unpaid.
    EXPECT_EQ(d["rider"]["parent"], "MountPoint");
    EXPECT_EQ(Game(d, "Coin"), "0");
}

std::time_t ParseLocal(const std::string& text) {
    std::tm tm{};
    std::istringstream in(text);
    in >> std::get_time(&tm, "%Y-%m-%dT%H:%M:%S");
    EXPECT_FALSE(in.fail()) << "fire time " << text;
    return timegm(&tm);  // only differences are used
}

// Going to the background schedules sixteen reminders, coming back cancels them, and quitting
// schedules them again: what is left after the run tells which of these happened.
struct BackgroundCase {
    const char* name;
    Script script;
    int sets;  // sets of sixteen left pending
};
void PrintTo(const BackgroundCase& c, std::ostream* os) { *os << c.name; }

class LeavingTheGame : public testing::TestWithParam<BackgroundCase> {};

TEST_P(LeavingTheGame, SchedulesSixteenRemindersThatReturningCancels) {
    const BackgroundCase& c = GetParam();
    GameFolder folder;
    PlayResult r = folder.Play(c.script);
    ASSERT_EQ(r.process.exitCode, 0) << r.process.Describe();
    const json& notes = r.dump["notifications"];
    ASSERT_EQ(notes.size(), 16u * c.sets) << notes.dump(1);

    // Each set: 8 h, 12 h, then daily from 24 h to 336 h, on the channel of its delay.
    std::vector<json> byId(notes.begin(), notes.end());
    std::sort(byId.begin(), byId.end(),
              [](const json& a, const json& b) { return a["id"].get<int>() < b["id"].get<int>(); });
    for (int set = 0; set < c.sets; ++set) {
        const json* one = &byId[16 * set];
        const std::time_t base = ParseLocal(one[0]["fireTime"]) - 8 * 3600;
        for (int i = 0; i < 16; ++i) {
            const int hours = i == 0 ? 8 : i == 1 ? 12 : 24 * (i - 1);
            const std::string channel = "Vantoola_channel_" + std::to_string(std::min(hours, 24));
            EXPECT_EQ(one[i]["channel"], channel) << i;
            // The clock is read once per reminder; allow it to tick between them.
            EXPECT_NEAR(double(ParseLocal(one[i]["fireTime"]) - base), hours * 3600.0, 5) << i;
            EXPECT_FALSE(one[i]["title"].get<std::string>().empty());
        }
    }

    // The command the user's scheduler runs sees the same reminders.
    ProcessResult listed = folder.Vantoola({"notifications"});
    ASSERT_EQ(listed.exitCode, 0) << listed.Describe();
    EXPECT_EQ(std::count(listed.out.begin(), listed.out.end(), '\n'), 16 * c.sets) << listed.out;
}

INSTANTIATE_TEST_SUITE_P(
    , LeavingTheGame,
    testing::Values(BackgroundCase{"QuitOnly", Script().QuitAt(1.0), 1},
                    // Nothing cancels the first set before the quit adds the second.
                    BackgroundCase{"BackgroundThenQuit", Script().Pause(0.5).QuitAt(1.0), 2},
                    BackgroundCase{"BackgroundReturnQuit",
                                   Script().Pause(0.5).Resume(0.8).QuitAt(1.0), 1},
                    // A restart cancels them too, like a return.
                    BackgroundCase{"BackgroundRestartQuit",
                                   JumpAndFall()
                                       .Pause(kShortFallen)
                                       .Click(kShortRetry, "RetryButton")
                                       .QuitAt(kShortRetry + 0.5),
                                   1}),
    [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace vt::e2e
