// The menus around the ride, played through the built game: leaving a paused run for the
// main menu or a fresh run, the quit question, the hints for the device in hand, the retry
// panel's new best and tutorial note, and the settings file the volumes are kept in.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <functional>
#include <ostream>
#include <string>
#include <vector>

#include "DumpQueries.h"
#include "GameFolder.h"
#include "Scenarios.h"

namespace vt::e2e {
namespace {

using nlohmann::json;

constexpr double kPause = 2.0, kChoice = 2.5;

struct LeaveCase {
    const char* name;
    const char* button;
    bool runsAgain;  // Restart starts the next run at once; Main menu waits in the menu
};
void PrintTo(const LeaveCase& c, std::ostream* os) { *os << c.name; }

class LeavingAPausedRun : public testing::TestWithParam<LeaveCase> {};

TEST_P(LeavingAPausedRun, EndsItAsRetryDoesAndReloads) {
    const LeaveCase& c = GetParam();
    Script paused;
    paused.Click(kStart, "StartButton").Click(kPause, "PauseButton");
    GameFolder folder;
    PlayResult before = GameFolder().Play(paused.QuitAt(kChoice));
    Script left = paused;
    left.Click(kChoice, c.button);
    PlayResult after = folder.Play(left.QuitAt(kChoice + 1));
    ASSERT_EQ(before.process.exitCode, 0) << before.process.Describe();
    ASSERT_EQ(after.process.exitCode, 0) << after.process.Describe();

    const int metres = DistanceOf(before.dump);
    ASSERT_GT(metres, 0);
    const json& d = after.dump;
    std::vector<std::string> events = {"level_start", "level_end"};
    if (c.runsAgain) events.push_back("level_start");
    EXPECT_EQ(EventNames(d), events);
    EXPECT_EQ(d["analytics"][1]["params"]["meter"], metres);
    EXPECT_EQ(Game(d, "IsPause"), false);
    EXPECT_EQ(d["timeScale"], 1.0);
    EXPECT_FALSE(Shown(d, "PauseMenu"));
    EXPECT_EQ(Shown(d, "MainMenu"), !c.runsAgain);
    EXPECT_EQ(Shown(d, "InGameMenu"), c.runsAgain);
    EXPECT_EQ(Game(d, "IsStart"), c.runsAgain);
    // The run left behind counts as the best, as a finished one would.
    EXPECT_EQ(folder.Prefs()["bestDistanse"]["value"], metres);
    // A new run's metres start from nothing.
    if (c.runsAgain) {
        EXPECT_LT(DistanceOf(d), metres);
    }
}

INSTANTIATE_TEST_SUITE_P(PauseMenu, LeavingAPausedRun,
                         testing::Values(LeaveCase{"MainMenu", "PauseMainMenuButton", false},
                                         LeaveCase{"Restart", "PauseRestartButton", true}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(PauseMenu, SettingsOpenOverItAndEscapeClosesThemFirst) {
    Script s;
    s.Click(kStart, "StartButton").Click(kPause, "PauseButton").Click(2.3, "PauseSettingsButton");
    PlayResult open = GameFolder().Play(s.QuitAt(2.6));
    s.KeyDown(2.7, "escape").KeyUp(2.75, "escape");
    PlayResult closed = GameFolder().Play(s.QuitAt(3.0));
    ASSERT_EQ(open.process.exitCode, 0) << open.process.Describe();
    ASSERT_EQ(closed.process.exitCode, 0) << closed.process.Describe();
    EXPECT_TRUE(Shown(open.dump, "Settings"));
    EXPECT_FALSE(Shown(closed.dump, "Settings"));
    EXPECT_TRUE(Shown(closed.dump, "PauseMenu"));  // still paused
    EXPECT_EQ(closed.dump["timeScale"], 0.0);
}

TEST(QuitQuestion, EscapeOnTheMainMenuAsksAndOnlyYesQuits) {
    Script asked;
    asked.KeyDown(0.5, "escape").KeyUp(0.55, "escape");
    Script keptOn = asked;
    keptOn.Click(1.0, "QuitNoButton");
    Script dismissed = asked;
    dismissed.KeyDown(1.0, "escape").KeyUp(1.05, "escape");
    Script quit = asked;
    quit.Click(1.0, "QuitYesButton");
    PlayResult a = GameFolder().Play(asked.QuitAt(2.0));
    PlayResult k = GameFolder().Play(keptOn.QuitAt(2.0));
    PlayResult e = GameFolder().Play(dismissed.QuitAt(2.0));
    PlayResult q = GameFolder().Play(quit.QuitAt(5.0));
    for (const PlayResult* r : {&a, &k, &e, &q}) ASSERT_EQ(r->process.exitCode, 0);

    EXPECT_TRUE(Shown(a.dump, "QuitConfirm"));
    EXPECT_TRUE(Shown(a.dump, "MainMenu"));
    for (const PlayResult* r : {&k, &e}) {
        EXPECT_FALSE(Shown(r->dump, "QuitConfirm"));
        EXPECT_EQ(r->dump["frame"], 120);  // ran to the script's end
    }
    // Yes ends the game at once, through the quit step: long before the script's end.
    EXPECT_LT(q.dump["frame"].get<int>(), 70);
}

// The first hint of a tutorial run, in the words of the device that started the run.
struct DeviceCase {
    const char* name;
    Script script;
    std::string caption, keyCap;
};
void PrintTo(const DeviceCase& c, std::ostream* os) { *os << c.name; }

Script StartedWith(const char* downKey, const char* upKey = nullptr) {
    Script s;
    // The start button has the focus on the main menu: the key presses it.
    s.KeyDown(kStart, downKey).KeyUp(kStart + 0.05, upKey ? upKey : downKey);
    return s;
}

class TutorialHints : public testing::TestWithParam<DeviceCase> {};

TEST_P(TutorialHints, SpeakOfTheDeviceInHand) {
    const DeviceCase& c = GetParam();
    PlayResult r = GameFolder().Play(c.script.QuitAt(2.0));
    ASSERT_EQ(r.process.exitCode, 0) << r.process.Describe();
    ASSERT_TRUE(Shown(r.dump, "PressAndHoldTutorial"));
    EXPECT_EQ(TextOf(r.dump, "PressAndHoldTutorialCaption"), c.caption);
    EXPECT_EQ(Shown(r.dump, "PressAndHoldTutorialKeyCap"), !c.keyCap.empty());
    EXPECT_EQ(TextOf(r.dump, "PressAndHoldTutorialKeyCapText"), c.keyCap);
}

Script KeysThenMouse() {
    Script s = StartedWith("return");
    s.Move(1.5, 40);  // the mouse, mid-hint
    return s;
}

INSTANTIATE_TEST_SUITE_P(
    EachDevice, TutorialHints,
    testing::Values(DeviceCase{"Touch", Script().Click(kStart, "StartButton"), "PRESS AND HOLD",
                               ""},
                    DeviceCase{"Keyboard", StartedWith("return"), "HOLD SPACE", "SPACE"},
                    DeviceCase{"Gamepad", StartedWith("pad_south"), "HOLD A", "A"},
                    DeviceCase{"KeysThenMouse", KeysThenMouse(), "PRESS AND HOLD", ""}),
    [](const auto& info) { return std::string(info.param.name); });

// The jump-and-fall run lands at about 5.8 (about 4.9 after the tutorial, with no tutorial
// buffalo to slow the flight); the chime lasts about a second.
constexpr double kJustFallen = 6.3, kJustFallenAfterTheTutorial = 5.3;

// Only a run that beats the stored best is stamped (with its chime); one that equals it is
// not. After the tutorial no note is added.
TEST(RetryPanel, ANewBestIsStampedOnlyWhenTheRunBeatsTheStoredOne) {
    PlayResult first = GameFolder().Play(JumpAndFall().QuitAt(kJustFallen));
    ASSERT_EQ(first.process.exitCode, 0) << first.process.Describe();
    ASSERT_TRUE(Shown(first.dump, "RetryMenu"));
    EXPECT_TRUE(Shown(first.dump, "NewBest"));
    EXPECT_TRUE(Playing(first.dump, "NewBest"));
    const int metres = DistanceOf(first.dump);
    ASSERT_GT(metres, 1);

    struct Case {
        int best;
        bool stamped;
    };
    for (const Case& c : {Case{metres - 1, true}, Case{metres, false}, Case{100000, false}}) {
        SCOPED_TRACE("stored best " + std::to_string(c.best));
        GameFolder seasoned;
        seasoned.SetPref("bestDistanse", c.best);
        seasoned.SetPref("gameRunCounter", 6);
        PlayResult r = seasoned.Play(JumpAndFall().QuitAt(kJustFallenAfterTheTutorial));
        ASSERT_EQ(r.process.exitCode, 0) << r.process.Describe();
        ASSERT_TRUE(Shown(r.dump, "RetryMenu"));
        ASSERT_EQ(DistanceOf(r.dump), metres);  // the same ride without the tutorial buffalo
        EXPECT_EQ(Shown(r.dump, "NewBest"), c.stamped);
        EXPECT_EQ(Playing(r.dump, "NewBest"), c.stamped);
        EXPECT_EQ(TextOf(r.dump, "RetryReason"), "");
        EXPECT_EQ(seasoned.Prefs()["bestDistanse"]["value"], std::max(c.best, metres));
    }
}

// A tutorial fall says why: in flight, how catching goes for the device that played the run;
// riding, that the animal crashed.
TEST(RetryPanel, TheTutorialNoteSaysWhyForTheDeviceInHand) {
    Script keys = StartedWith("return");
    keys.KeyDown(kFirstJump - 0.5, "space").KeyUp(kFirstJump, "space");
    // Held on the starting buffalo until it goes wild and the ride ends (about t = 8.5).
    Script held;
    held.Click(kStart, "StartButton").Press(1.0);
    struct Case {
        const char* name;
        Script script;
        double fallen;
        const char* why;
        const char* advice;
    };
    const char* glow = "AN ANIMAL GLOWS WHEN IN REACH";
    const Case cases[] = {
        {"touch, in flight", JumpAndFall(), kJustFallen, glow, "PRESS THEN TO CATCH IT"},
        {"keyboard, in flight", keys, kJustFallen, glow, "PRESS SPACE THEN TO CATCH IT"},
        {"riding", held, 10, "YOUR ANIMAL CRASHED OR FELL", "STEER CLEAR, JUMP OFF IN TIME"}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        PlayResult r = GameFolder().Play(c.script.QuitAt(c.fallen));
        ASSERT_EQ(r.process.exitCode, 0) << r.process.Describe();
        ASSERT_TRUE(Shown(r.dump, "RetryMenu"));
        EXPECT_EQ(TextOf(r.dump, "RetryReason"), c.why);
        EXPECT_EQ(TextOf(r.dump, "RetryReasonMore"), c.advice);
    }
}

TEST(SettingsFile, VolumesAreKeptApartFromTheStoreForTheOwnerOnly) {
    GameFolder folder;
    Script s;
    s.Click(0.5, "MainMenuSettingsButton")
        .Click(1.0, "MusicVolumeDownButton")
        .Click(1.5, "MusicVolumeDownButton")
        .Click(2.0, "EffectsVolumeDownButton");
    PlayResult r = folder.Play(s.QuitAt(3.0));
    ASSERT_EQ(r.process.exitCode, 0) << r.process.Describe();
    EXPECT_EQ(TextOf(r.dump, "MusicVolumeValue"), "80%");
    EXPECT_EQ(TextOf(r.dump, "EffectsVolumeValue"), "90%");
    const std::string path = folder.dataDir() + "/settings.json";
    EXPECT_EQ(json::parse(ReadFile(path)), json({{"music", 80}, {"effects", 90}}));
    struct stat st {};
    ASSERT_EQ(::stat(path.c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 0777, 0600u);
    // The store holds none of it.
    const json prefs = folder.Prefs();
    for (auto it = prefs.begin(); it != prefs.end(); ++it)
        EXPECT_EQ(it.key().find("olume"), std::string::npos) << it.key();

    // The next launch reads them back.
    PlayResult again = folder.Play(Script().QuitAt(1.0));
    EXPECT_EQ(TextOf(again.dump, "MusicVolumeValue"), "80%");
}

TEST(SettingsFile, AnUnusableOneGivesOneWarningAndTheDefaults) {
    struct Case {
        const char* name;
        std::function<void(const std::string& path)> make;
    };
    const Case cases[] = {
        {"damaged", [](const std::string& p) { std::ofstream(p) << "{\"music\": 80,"; }},
        {"out of range",
         [](const std::string& p) { std::ofstream(p) << R"({"music": 180, "effects": 50})"; }},
        {"a link",
         [](const std::string& p) {
             std::ofstream(p + ".real") << R"({"music": 10, "effects": 10})";
             ASSERT_EQ(::symlink((p + ".real").c_str(), p.c_str()), 0);
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        GameFolder folder;
        std::filesystem::create_directories(folder.dataDir());
        const std::string path = folder.dataDir() + "/settings.json";
        c.make(path);
        PlayResult r = folder.Play(Script().QuitAt(1.0));
        ASSERT_EQ(r.process.exitCode, 0) << r.process.Describe();
        EXPECT_EQ(TextOf(r.dump, "MusicVolumeValue"), "100%");
        EXPECT_EQ(TextOf(r.dump, "EffectsVolumeValue"), "100%");
        int lines = 0;
        for (const std::string& line : r.process.ErrLines())
            lines += line.find("settings.json") != std::string::npos;
        EXPECT_EQ(lines, 1) << r.process.err;
    }
    // None at all is a first launch: no word about it.
    GameFolder fresh;
    PlayResult r = fresh.Play(Script().QuitAt(1.0));
    EXPECT_EQ(r.process.err.find("settings"), std::string::npos) << r.process.err;
}

}  // namespace
}  // namespace vt::e2e
