// The sound and vibration switches of the menus, across a restart and a relaunch.
#include <gtest/gtest.h>

#include <ostream>
#include <string>
#include <vector>

#include "DumpQueries.h"
#include "GameFolder.h"
#include "Scenarios.h"

namespace vt::e2e {
namespace {

using nlohmann::json;

struct SoundBackOn {
    const char* name;
    std::vector<Script> launches;  // played one after the other on the same folder
    // The background sounds had not been started in the scene that switches sound on; with
    // them running muted, switching on only unmutes them.
    bool restarted;
};
void PrintTo(const SoundBackOn& c, std::ostream* os) { *os << c.name; }

// The settings load runs 0.1 s after every scene start; the switches go after it.
constexpr double kSettingsLoaded = 0.3;

std::vector<SoundBackOn> SoundCases() {
    Script sameScene;
    sameScene.Click(kSettingsLoaded, "MainMenuSound").Click(0.6, "MainMenuSound").Quit(1.0);

    // Off in the menu, a fall and RETRY, on in the reloaded menu.
    Script restart = JumpAndFall();
    restart.Click(kSettingsLoaded, "MainMenuSound")
        .Click(kShortRetry, "RetryButton")
        .Click(kShortRetry + 0.5, "MainMenuSound")
        .Quit(kShortRetry + 1.0);

    Script offThenQuit, onInNextLaunch;
    offThenQuit.Click(kSettingsLoaded, "MainMenuSound").Quit(1.0);
    onInNextLaunch.Click(kSettingsLoaded, "MainMenuSound").Quit(1.0);

    return {{"OffAndOnInOneScene", {sameScene}, false},
            {"OffRestartOn", {restart}, true},
            {"OffRelaunchOn", {offThenQuit, onInNextLaunch}, true}};
}

class SoundSwitch : public testing::TestWithParam<SoundBackOn> {};

TEST_P(SoundSwitch, SwitchingBackOnPlaysTheBackgroundUnmuted) {
    const SoundBackOn& c = GetParam();
    GameFolder folder;
    PlayResult last;
    for (const Script& s : c.launches) {
        last = folder.Play(s);
        ASSERT_EQ(last.process.exitCode, 0) << last.process.Describe();
    }
    const json& d = last.dump;
    EXPECT_EQ(Game(d, "Sounds"), true);
    // Switched on where they never started: the debug line, then all three from the start.
    const std::vector<std::string> expectedDebug =
        c.restarted ? std::vector<std::string>{"11111111"} : std::vector<std::string>{};
    EXPECT_EQ(LogTexts(d, "debug"), expectedDebug);
    for (const char* name : {"Main", "Run", "jungle"}) {
        EXPECT_TRUE(Playing(d, name)) << name;
        EXPECT_FALSE(d["sounds"][name]["muted"].get<bool>()) << name;
    }
    EXPECT_EQ(folder.Prefs()["Sound"]["value"], 1);
}

INSTANTIATE_TEST_SUITE_P(, SoundSwitch, testing::ValuesIn(SoundCases()),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(SoundSetting, OffMutesEverySoundAndIsKept) {
    GameFolder folder;
    PlayResult off = folder.Play(Script().Click(kSettingsLoaded, "MainMenuSound").QuitAt(1.0));
    ASSERT_EQ(off.process.exitCode, 0) << off.process.Describe();
    EXPECT_EQ(Game(off.dump, "Sounds"), false);
    for (auto& [name, s] : off.dump["sounds"].items()) EXPECT_TRUE(s["muted"].get<bool>()) << name;
    EXPECT_EQ(folder.Prefs()["Sound"]["value"], 0);

    // Next launch: loaded off, so nothing is started at all.
    PlayResult next = folder.Play(JumpAndFall().QuitAt(kFirstJump + 0.5));
    ASSERT_EQ(next.process.exitCode, 0) << next.process.Describe();
    EXPECT_EQ(Game(next.dump, "Sounds"), false);
    for (const char* name : {"Main", "Run", "jungle"})
        EXPECT_FALSE(Playing(next.dump, name)) << name;
}

struct VibrationCase {
    const char* name;
    bool switchOff;
    json vibrations;
};
void PrintTo(const VibrationCase& c, std::ostream* os) { *os << c.name; }

class VibrationSwitch : public testing::TestWithParam<VibrationCase> {};

TEST_P(VibrationSwitch, FallVibratesOnlyWhenSwitchedOn) {
    const VibrationCase& c = GetParam();
    GameFolder folder;
    Script s = JumpAndFall();
    if (c.switchOff) s.Click(kSettingsLoaded, "MainMenuVibrate");
    PlayResult r = folder.Play(s.QuitAt(kShortFallen));
    ASSERT_EQ(r.process.exitCode, 0) << r.process.Describe();
    ASSERT_TRUE(Shown(r.dump, "RetryMenu")) << "the rider has not fallen yet";
    EXPECT_EQ(r.dump["vibrations"], c.vibrations);
    EXPECT_EQ(Game(r.dump, "Vibrate"), !c.switchOff);
    EXPECT_EQ(folder.Prefs()["Vibrate"]["value"], c.switchOff ? 0 : 1);
}

INSTANTIATE_TEST_SUITE_P(, VibrationSwitch,
                         testing::Values(VibrationCase{"On", false, json::array({80})},
                                         VibrationCase{"Off", true, json::array()}),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace vt::e2e
