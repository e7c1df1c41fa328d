// One scripted tutorial run from START to RETRY, looked at moment by moment: each look is
// the same replay quit at a later time, so the dump shows the run as it stood then.
#include <gtest/gtest.h>

#include <sstream>
#include <string>

#include "DumpQueries.h"
#include "GameFolder.h"
#include "Scenarios.h"

namespace vt::e2e {
namespace {

using nlohmann::json;

json PlayUntil(double t, const GameFolder& folder) {
    PlayResult r = folder.Play(TutorialCatchRun().QuitAt(t));
    EXPECT_EQ(r.process.exitCode, 0) << r.process.Describe();
    return r.dump;
}

TEST(ScriptedRun, StartTakesATenthOfASecondToBegin) {
    // The click releases one frame after 0.5; StartSeter runs 0.1 s of game time later.
    json starting = PlayUntil(kStart + 0.08, GameFolder());
    EXPECT_TRUE(Shown(starting, "InGameMenu"));
    EXPECT_FALSE(Shown(starting, "MainMenu"));
    EXPECT_EQ(Game(starting, "IsStart"), false);
    EXPECT_TRUE(starting["analytics"].empty());

    json running = PlayUntil(kStart + 0.2, GameFolder());
    EXPECT_EQ(Game(running, "IsStart"), true);
    EXPECT_EQ(EventNames(running), std::vector<std::string>{"level_start"});
}

TEST(ScriptedRun, ReleaseJumpsOffAndPaysTheRiddenKind) {
    GameFolder folder;
    json d = PlayUntil(kFirstJump + 0.1, folder);
    EXPECT_TRUE(Flying(d));
    EXPECT_EQ(Game(d, "Coin"), "1");  // the buffalo's value
    EXPECT_EQ(TextOf(d, "CatchCoinAnimText"), "+1");
    EXPECT_EQ(TextOf(d, "InGameMenuCoin"), "1");
    EXPECT_FLOAT_EQ(d["fixedDeltaTime"].get<float>(), 0.005f);
    EXPECT_EQ(folder.Prefs()["coin"]["value"], "1");
}

TEST(ScriptedRun, AnimalInTheCatchZoneSlowsTime) {
    json d = PlayUntil(kInSlowMotion, GameFolder());
    EXPECT_TRUE(Flying(d));
    EXPECT_FLOAT_EQ(d["timeScale"].get<float>(), 0.4f);
}

TEST(ScriptedRun, PressInFlightCatchesTheAnimalInTheZone) {
    json d = PlayUntil(kCatch + 0.2, GameFolder());
    EXPECT_EQ(d["rider"]["parent"], "MountPoint");
    EXPECT_EQ(RiddenName(d), "TutorialBuffalo");
    EXPECT_FALSE(Shown(d, "PressAndHoldTutorial"));  // the press put it away
}

TEST(ScriptedRun, FallEndsTheRunOnTheRetryPanel) {
    GameFolder folder;
    json d = PlayUntil(kFallen, folder);
    EXPECT_EQ(Game(d, "IsStart"), false);
    EXPECT_TRUE(Shown(d, "RetryMenu"));
    EXPECT_FALSE(Shown(d, "InGameMenu"));
    EXPECT_TRUE(Flying(d)) << "the rider lands off any animal";
    // Paid twice: the first jump and the jump on after the mount.
    EXPECT_EQ(Game(d, "Coin"), "2");
    const int metres = DistanceOf(d);
    EXPECT_GT(metres, 0);
    EXPECT_EQ(TextOf(d, "RetryMenuDistance"), std::to_string(metres) + "m");
    EXPECT_EQ(TextOf(d, "RetryMenuBestDistance"), std::to_string(metres) + "m");
    EXPECT_EQ(d["vibrations"], json::array({80}));

    json prefs = folder.Prefs();
    EXPECT_EQ(prefs["bestDistanse"]["value"], metres);
    EXPECT_EQ(prefs["coin"]["value"], "2");
    // The first completed mount of a tutorial run counts it.
    EXPECT_EQ(prefs["gameRunCounter"]["value"], 1);
}

TEST(ScriptedRun, RetryReportsTheRunsMetresAndReloadsTheScene) {
    GameFolder folder;
    PlayResult r = folder.Play(TutorialCatchRun().Click(kRetry, "RetryButton").QuitAt(kRetry + 1));
    ASSERT_EQ(r.process.exitCode, 0) << r.process.Describe();
    const json& d = r.dump;
    const int metres = DistanceOf(d);  // the last run's, kept across the reload

    ASSERT_EQ(d["analytics"].size(), 2u) << d["analytics"].dump();
    EXPECT_EQ(d["analytics"][0]["name"], "level_start");
    EXPECT_EQ(d["analytics"][0]["params"], json::object());
    EXPECT_EQ(d["analytics"][1]["name"], "level_end");
    EXPECT_EQ(d["analytics"][1]["params"], json({{"meter", metres}}));
    EXPECT_GT(metres, 0);

    // Back in the menu of a new scene, with the run's coins and best distance.
    EXPECT_TRUE(Shown(d, "MainMenu"));
    EXPECT_FALSE(Shown(d, "RetryMenu"));
    EXPECT_EQ(Game(d, "IsStart"), false);
    EXPECT_EQ(TextOf(d, "MainMenuDistance"), std::to_string(metres) + "m");
    EXPECT_EQ(TextOf(d, "MainMenuCoin"), "2");
    EXPECT_EQ(d["rider"]["parent"], "MountPoint");
    EXPECT_FLOAT_EQ(StaticOf(d, "UIManager", "DistanceFloat").get<float>(), 0);

    json prefs = folder.Prefs();
    EXPECT_EQ(prefs["coin"]["value"], "2");
    EXPECT_EQ(prefs["GamePlayedCounter"]["value"], 2);

    // The outbox the analytics command prints holds the same two events.
    ProcessResult outbox = folder.Vantoola({"analytics"});
    ASSERT_EQ(outbox.exitCode, 0) << outbox.Describe();
    std::stringstream lines(outbox.out);
    std::vector<json> events;
    for (std::string line; std::getline(lines, line);)
        if (!line.empty()) events.push_back(json::parse(line));
    ASSERT_EQ(events.size(), 2u) << outbox.out;
    EXPECT_EQ(events[1]["name"], "level_end");
    EXPECT_EQ(events[1]["params"]["meter"], metres);
}

TEST(ScriptedRun, CaughtAnimalIsMountedAndTakenOver) {
    // The finger stays down after the catch, so the rider rides on instead of jumping on.
    Script held;
    held.Click(kStart, "StartButton").Release(kFirstJump).Press(kCatch);
    GameFolder folder;
    PlayResult r = folder.Play(held.QuitAt(kMounted));
    ASSERT_EQ(r.process.exitCode, 0) << r.process.Describe();
    const json& d = r.dump;
    EXPECT_EQ(d["rider"]["parent"], "MountPoint");
    EXPECT_EQ(RiddenName(d), "TutorialBuffalo");
    const json* buffalo = HerdAnimal(d, "TutorialBuffalo");
    ASSERT_NE(buffalo, nullptr);
    EXPECT_EQ((*buffalo)["tag"], "Untagged");  // taken by the rider
    EXPECT_FLOAT_EQ(d["timeScale"].get<float>(), 1.0f);
    EXPECT_FLOAT_EQ(d["fixedDeltaTime"].get<float>(), 0.02f);
    // The first mount of a tutorial run: the swipe hint, and one more tutorial run counted.
    EXPECT_TRUE(Shown(d, "SwipTutorial"));
    EXPECT_EQ(Game(d, "GameRunCounter"), 1);
    EXPECT_EQ(Game(d, "TutorialPlayedAndEnd"), true);
    EXPECT_EQ(folder.Prefs()["gameRunCounter"]["value"], 1);
    EXPECT_EQ(Game(d, "Coin"), "1");
}

}  // namespace
}  // namespace vt::e2e
