// Keys and the gamepad play as the finger does, the arrows move a focus over the open panel,
// and leaving the window mid-run pauses it.
#include <gtest/gtest.h>

#include <optional>
#include <ostream>
#include <string>

#include "DumpQueries.h"
#include "GameFolder.h"
#include "Scenarios.h"

namespace vt::e2e {
namespace {

using nlohmann::json;

// A key's touch reaches the game one frame after the key.
constexpr double kFrame = 1.0 / 60;

// Space (or the pad's south button, or a trigger) as the finger: held from the start of the
// run, let go to jump, pressed to catch, let go at once.
Script TutorialCatchOnKey(const std::string& key) {
    Script s;
    s.Click(kStart, "StartButton")
        .KeyDown(1.0, key)
        .KeyUp(kFirstJump - kFrame, key)
        .KeyDown(kCatch - kFrame, key)
        .KeyUp(kLetGo - kFrame, key);
    return s;
}

class FingerKey : public testing::TestWithParam<const char*> {};

TEST_P(FingerKey, RidesWhileHeldJumpsOnReleaseCatchesOnPress) {
    const std::string key = GetParam();
    Script s;
    s.Click(kStart, "StartButton").KeyDown(1.0, key);
    PlayResult held = GameFolder().Play(Script(s).QuitAt(kFirstJump + 0.3));
    PlayResult jumped =
        GameFolder().Play(s.KeyUp(kFirstJump - kFrame, key).QuitAt(kFirstJump + 0.3));
    constexpr double kRiding = kCatch + 0.9;
    PlayResult caught = GameFolder().Play(TutorialCatchOnKey(key).QuitAt(kRiding));
    PlayResult byPointer = GameFolder().Play(TutorialCatchRun().QuitAt(kRiding));
    for (const PlayResult* r : {&held, &jumped, &caught, &byPointer})
        ASSERT_EQ(r->process.exitCode, 0) << r->process.Describe();

    EXPECT_FALSE(Flying(held.dump));
    EXPECT_EQ(Game(held.dump, "Coin"), "0");
    EXPECT_TRUE(Flying(jumped.dump));
    EXPECT_EQ(Game(jumped.dump, "Coin"), "1");
    // The keys catch what the finger catches, to the same place on the same animal.
    EXPECT_FALSE(Flying(caught.dump));
    EXPECT_EQ(caught.dump["rider"], byPointer.dump["rider"]);
    EXPECT_EQ(caught.dump["ridden"], byPointer.dump["ridden"]);
    EXPECT_EQ(Game(caught.dump, "Coin"), Game(byPointer.dump, "Coin"));
}

INSTANTIATE_TEST_SUITE_P(, FingerKey, testing::Values("space", "pad_south", "pad_righttrigger"));

double RiderX(const json& d) { return d["rider"]["position"][0].get<double>(); }

// Steering comes after the tutorial runs.
PlayResult PlayPastTheTutorial(const Script& s) {
    GameFolder folder;
    folder.SetPref("gameRunCounter", 6);
    return folder.Play(s);
}

TEST(SteeringKeys, TurnTheRideAsADragDoes) {
    auto ride = [](const std::string& key) {
        Script s;
        s.Click(kStart, "StartButton");
        if (!key.empty()) s.KeyDown(1.0, key).KeyUp(2.0, key);
        return PlayPastTheTutorial(s.QuitAt(2.5));
    };
    Script dragged;
    dragged.Click(kStart, "StartButton");
    for (double t = 1.0; t < 2.0; t += 0.1) dragged.Move(t, 54);  // 540 px over the second
    Script stick;
    stick.Click(kStart, "StartButton").Stick(1.0, 1).Stick(2.0, 0);
    const PlayResult straight = ride(""), right = ride("right"), d = ride("d"), left = ride("left"),
                     a = ride("a");
    const PlayResult drag = PlayPastTheTutorial(dragged.QuitAt(2.5));
    const PlayResult stuck = PlayPastTheTutorial(stick.QuitAt(2.5));
    for (const PlayResult* r : {&straight, &right, &d, &left, &a, &drag, &stuck})
        ASSERT_EQ(r->process.exitCode, 0) << r->process.Describe();

    const double x0 = RiderX(straight.dump);
    // Right turns the way a drag to the right does, left the other way, by a like amount.
    ASSERT_GT(std::abs(RiderX(drag.dump) - x0), 0.5);
    EXPECT_GT((RiderX(right.dump) - x0) * (RiderX(drag.dump) - x0), 0);
    EXPECT_LT((RiderX(left.dump) - x0) * (RiderX(drag.dump) - x0), 0);
    EXPECT_NEAR(RiderX(right.dump) - x0, RiderX(drag.dump) - x0,
                std::abs(RiderX(drag.dump) - x0) * 0.5);
    EXPECT_EQ(RiderX(d.dump), RiderX(right.dump));
    EXPECT_EQ(RiderX(a.dump), RiderX(left.dump));
    EXPECT_EQ(RiderX(stuck.dump), RiderX(right.dump));
}

// What a key does on a panel, judged by the panels shown after it.
struct PanelCase {
    const char* name;
    Script script;
    double at;
    const char* shown;
    const char* hidden;
    std::optional<bool> started = {};  // the run flag then, where it matters
};
void PrintTo(const PanelCase& c, std::ostream* os) { *os << c.name; }

class PanelKeys : public testing::TestWithParam<PanelCase> {};

TEST_P(PanelKeys, ActOnTheOpenPanel) {
    const PanelCase& c = GetParam();
    PlayResult r = GameFolder().Play(c.script.QuitAt(c.at));
    ASSERT_EQ(r.process.exitCode, 0) << r.process.Describe();
    EXPECT_TRUE(Shown(r.dump, c.shown));
    EXPECT_FALSE(Shown(r.dump, c.hidden));
    if (c.started) {
        EXPECT_EQ(Game(r.dump, "IsStart"), *c.started);
    }
}

constexpr double kJustAfterStart = kStart + 2 * (1.0 / 60);
// JumpAndFall's rider lands at about 5.75.
constexpr double kJustFallen = 6.0;

INSTANTIATE_TEST_SUITE_P(
    , PanelKeys,
    testing::Values(
        // START has the focus on the main menu.
        PanelCase{"EnterStarts", Script().KeyDown(0.5, "return"), 1.0, "InGameMenu", "MainMenu"},
        PanelCase{"PadSouthStarts", Script().KeyDown(0.5, "pad_south"), 1.0, "InGameMenu",
                  "MainMenu"},
        // Down from START is SHOP.
        PanelCase{"DownThenEnterOpensTheShop", Script().KeyDown(0.5, "down").KeyDown(0.6, "return"),
                  1.0, "Shop", "InGameMenu"},
        PanelCase{"PadDownThenSouthOpensTheShop",
                  Script().KeyDown(0.5, "pad_down").KeyDown(0.6, "pad_south"), 1.0, "Shop",
                  "InGameMenu"},
        PanelCase{"EscapeLeavesTheShop", Script().Click(0.5, "ShopButton").KeyDown(1.0, "escape"),
                  1.5, "MainMenu", "Shop"},
        PanelCase{"StartLeavesTheShop", Script().Click(0.5, "ShopButton").KeyDown(1.0, "pad_start"),
                  1.5, "MainMenu", "Shop"},
        // The pad's east button goes back on a panel, and leaves a run alone.
        PanelCase{"PadEastLeavesTheShop",
                  Script().Click(0.5, "ShopButton").KeyDown(1.0, "pad_east"), 1.5, "MainMenu",
                  "Shop"},
        PanelCase{
            "PadEastResumes",
            Script().Click(kStart, "StartButton").KeyDown(2.0, "escape").KeyDown(2.5, "pad_east"),
            3.0, "InGameMenu", "PauseMenu"},
        PanelCase{"PadEastInARunDoesNotPause",
                  Script().Click(kStart, "StartButton").KeyDown(2.0, "pad_east"), 2.5, "InGameMenu",
                  "PauseMenu"},
        PanelCase{"EscapePauses", Script().Click(kStart, "StartButton").KeyDown(2.0, "escape"), 2.5,
                  "PauseMenu", "InGameMenu"},
        PanelCase{"PPausesAndResumes",
                  Script()
                      .Click(kStart, "StartButton")
                      .KeyDown(2.0, "p")
                      .KeyUp(2.1, "p")
                      .KeyDown(2.5, "p"),
                  3.0, "InGameMenu", "PauseMenu"},
        // RESUME has the focus on the pause panel.
        PanelCase{
            "SpaceResumes",
            Script().Click(kStart, "StartButton").KeyDown(2.0, "escape").KeyDown(2.5, "space"), 3.0,
            "InGameMenu", "PauseMenu"},
        // From START on (the 0.1 s before the run flag too) the finger keys are the finger,
        // and focus loss pauses; just after a fall they wait before clicking RETRY.
        PanelCase{"SpaceHoldsTheFinger",
                  Script().Click(kStart, "StartButton").KeyDown(kJustAfterStart, "space"), 1.0,
                  "InGameMenu", "PauseMenu", true},
        PanelCase{"PadSouthHoldsTheFinger",
                  Script().Click(kStart, "StartButton").KeyDown(kJustAfterStart, "pad_south"), 1.0,
                  "InGameMenu", "PauseMenu", true},
        // Held on until the first jump, and let go: no panel opens on the way.
        PanelCase{"HeldUntilTheFirstJumpOpensNoPanel",
                  Script()
                      .Click(kStart, "StartButton")
                      .KeyDown(kJustAfterStart, "space")
                      .KeyUp(kFirstJump, "space"),
                  kFirstJump + 0.3, "InGameMenu", "PauseMenu", true},
        PanelCase{"FocusLossPauses",
                  Script().Click(kStart, "StartButton").FocusLost(kJustAfterStart), 1.0,
                  "PauseMenu", "InGameMenu", false},
        PanelCase{"AndTheRunStartsOnResume",
                  Script()
                      .Click(kStart, "StartButton")
                      .FocusLost(kJustAfterStart)
                      .FocusGained(1.0)
                      .KeyDown(1.2, "escape"),
                  1.5, "InGameMenu", "PauseMenu", true},
        // A catch pressed just too late does not restart; a press a moment later does.
        PanelCase{"SpaceJustAfterAFallKeepsTheRetryPanel",
                  JumpAndFall().KeyDown(kJustFallen, "space"), kJustFallen + 0.5, "RetryMenu",
                  "MainMenu", false},
        PanelCase{"SpaceAMomentLaterRetries",
                  JumpAndFall()
                      .KeyDown(kJustFallen, "space")
                      .KeyUp(kJustFallen + 0.1, "space")
                      .KeyDown(kJustFallen + 1.5, "space"),
                  kJustFallen + 2.0, "MainMenu", "RetryMenu", false},
        PanelCase{"EnterJustAfterAFallRetries", JumpAndFall().KeyDown(kJustFallen, "return"),
                  kJustFallen + 0.5, "MainMenu", "RetryMenu", false}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(FocusLoss, MidRunPausesUnderThePausePanelUntilThePlayerResumes) {
    Script s;
    s.Click(kStart, "StartButton").FocusLost(2.0);
    PlayResult early = GameFolder().Play(Script(s).QuitAt(2.5));
    // Back in the window, the game still waits for the player.
    s.FocusGained(3.0);
    PlayResult back = GameFolder().Play(Script(s).QuitAt(4.0));
    PlayResult resumed = GameFolder().Play(s.Click(4.0, "ResumeButton").QuitAt(5.0));
    for (const PlayResult* r : {&early, &back, &resumed})
        ASSERT_EQ(r->process.exitCode, 0) << r->process.Describe();

    for (const json* d : {&early.dump, &back.dump}) {
        EXPECT_TRUE(Shown(*d, "PauseMenu"));
        EXPECT_EQ(Game(*d, "IsPause"), true);
        EXPECT_EQ((*d)["timeScale"], 0.0);
    }
    EXPECT_GT(DistanceOf(early.dump), 0);
    EXPECT_EQ(StaticOf(early.dump, "UIManager", "DistanceFloat"),
              StaticOf(back.dump, "UIManager", "DistanceFloat"));
    // Leaving scheduled the reminders (and the return cancelled them before the quit's set).
    EXPECT_EQ(early.dump["notifications"].size(), 32u);
    EXPECT_EQ(back.dump["notifications"].size(), 16u);
    EXPECT_GT(StaticOf(resumed.dump, "UIManager", "DistanceFloat").get<double>(),
              StaticOf(back.dump, "UIManager", "DistanceFloat").get<double>());
}

TEST(FocusLoss, OnAMenuOrMinimisedMidRun) {
    PlayResult menu = GameFolder().Play(Script().FocusLost(0.5).QuitAt(1.0));
    Script s;
    s.Click(kStart, "StartButton").Minimise(2.0).Restore(2.2);
    PlayResult minimised = GameFolder().Play(s.QuitAt(3.0));
    ASSERT_EQ(menu.process.exitCode, 0) << menu.process.Describe();
    ASSERT_EQ(minimised.process.exitCode, 0) << minimised.process.Describe();
    // Nothing to pause on the menu.
    EXPECT_TRUE(Shown(menu.dump, "MainMenu"));
    EXPECT_FALSE(Shown(menu.dump, "PauseMenu"));
    EXPECT_TRUE(Shown(minimised.dump, "PauseMenu"));
}

}  // namespace
}  // namespace vt::e2e
