// A first launch in an empty data folder: what the store holds, what the main menu shows,
// and the tutorial run that the first press of START begins.
#include <gtest/gtest.h>

#include <ostream>
#include <string>

#include "DumpQueries.h"
#include "GameFolder.h"
#include "Scenarios.h"

namespace vt::e2e {
namespace {

using nlohmann::json;

struct KindDefaults {
    const char* prefix;
    int bought;
    const char* value;
    const char* cost;
};

// Shop order; only the buffalo is owned from the start.
const KindDefaults kKinds[] = {
    {"buffalo", 1, "1", "7"},
    {"zebra", 0, "10", "25"},
    {"giraffe", 0, "50", "250"},
    {"elephant", 0, "250", "1400"},
    {"bubalus", 0, "1300", "7000"},
    {"gratiszeb", 0, "6300", "175000"},
    {"ganasraffe", 0, "31300", "750000"},
    {"amableleph", 0, "156300", "3000000"},
    {"bison", 0, "781300", "12500000"},
    {"zinata", 0, "3900000", "62500000"},
    {"gipuffy", 0, "19500000", "625000000"},
    {"elendia", 0, "97700000", "3100000000"},
    {"bupouli", 0, "488300000", "85600000000"},
    {"zepouli", 0, "2400000000", "156300000000"},
    {"gipouli", 0, "12200000000", "781300000000"},
    {"elepouli", 0, "61000000000", "3900000000000"},
    {"buzetraites", 0, "300000000000", "40000000000000"},
    {"zepriscus", 0, "1500000000000", "500000000000000"},
    {"gispiculus", 0, "65000000000000", "3500000000000000"},
    {"eflamma", 0, "350000000000000", "20000000000000000"},
};

json Int(int v) { return {{"type", "int"}, {"value", v}}; }
json Str(const std::string& v) { return {{"type", "string"}, {"value", v}}; }

TEST(FirstLaunch, StoreHoldsEightySevenKeysWithTheirFirstValues) {
    GameFolder folder;
    PlayResult run = folder.Play(Script().QuitAt(1.0));
    ASSERT_EQ(run.process.exitCode, 0) << run.process.Describe();

    json expected = {
        {"coin", Str("0")},
        {"gameRunCounter", Int(0)},
        {"GamePlayedCounter", Int(1)},
        {"bestDistanse", Int(0)},
        {"Sound", Int(1)},
        // The settings load stores 1; leaving the game stores 0 again.
        {"SoundRun", Int(0)},
        {"Vibrate", Int(1)},
    };
    for (const KindDefaults& k : kKinds) {
        const std::string p = k.prefix;
        expected[p + "Bought"] = Int(k.bought);
        expected[p + "Value"] = Str(k.value);
        expected[p + "UpgradeCost"] = Str(k.cost);
        expected[p + "LVL"] = Str("1");
    }
    ASSERT_EQ(expected.size(), 87u);

    json prefs = folder.Prefs();
    EXPECT_EQ(prefs.size(), 87u);
    for (auto& [key, value] : expected.items()) {
        ASSERT_TRUE(prefs.contains(key)) << "missing key " << key;
        EXPECT_EQ(prefs[key], value) << key;
    }
    for (auto& [key, value] : prefs.items())
        EXPECT_TRUE(expected.contains(key)) << "unexpected key " << key << " = " << value;
}

TEST(FirstLaunch, MainMenuShowsNoDistanceAndNoCoins) {
    GameFolder folder;
    PlayResult run = folder.Play(Script().QuitAt(1.0));
    ASSERT_EQ(run.process.exitCode, 0) << run.process.Describe();
    const json& d = run.dump;

    EXPECT_TRUE(Shown(d, "MainMenu"));
    for (const char* hidden :
         {"InGameMenu", "PauseMenu", "RetryMenu", "Shop", "PressAndHoldTutorial", "ReleaseTutorial",
          "SwipTutorial", "HoldTutorial"})
        EXPECT_FALSE(Shown(d, hidden)) << hidden;
    EXPECT_EQ(TextOf(d, "MainMenuDistance"), "0m");
    EXPECT_EQ(TextOf(d, "MainMenuCoin"), "0");
    EXPECT_EQ(Game(d, "IsStart"), false);
    EXPECT_EQ(Game(d, "Coin"), "0");
    // The settings load, 0.1 s in, switches both on and starts the three background sounds.
    EXPECT_EQ(Game(d, "Sounds"), true);
    EXPECT_EQ(Game(d, "Vibrate"), true);
    for (const char* name : {"Main", "Run", "jungle"}) EXPECT_TRUE(Playing(d, name)) << name;
    EXPECT_TRUE(d["analytics"].empty());
    EXPECT_TRUE(d["log"].empty()) << d["log"].dump();
    EXPECT_TRUE(d["vibrations"].empty());
}

// Stored counter before the launch (-1: none, a first launch) and whether the run is a
// tutorial run: the press-and-hold hint and the tutorial buffalo on the track.
struct TutorialCase {
    const char* name;
    int storedCounter;
    bool tutorial;
};
void PrintTo(const TutorialCase& c, std::ostream* os) { *os << c.name; }

class TutorialRun : public testing::TestWithParam<TutorialCase> {};

TEST_P(TutorialRun, StartShowsTheHintAndLetsTheTutorialBuffaloIn) {
    const TutorialCase& c = GetParam();
    // Each look is its own launch from the same stored state: a relaunch would count one more
    // game played, and that changes the herd.
    auto play = [&](double until) {
        GameFolder folder;
        if (c.storedCounter >= 0) folder.SetPref("gameRunCounter", c.storedCounter);
        return folder.Play(TutorialCatchRun().QuitAt(until));
    };

    // Before the run starts the tutorial buffalo waits off the track.
    PlayResult menu = play(kStart + 0.05);
    ASSERT_EQ(menu.process.exitCode, 0) << menu.process.Describe();
    EXPECT_EQ(HerdAnimal(menu.dump, "TutorialBuffalo"), nullptr);

    PlayResult started = play(1.0);
    ASSERT_EQ(started.process.exitCode, 0) << started.process.Describe();
    const json& d = started.dump;
    EXPECT_EQ(Game(d, "IsStart"), true);
    EXPECT_FALSE(Shown(d, "MainMenu"));
    EXPECT_TRUE(Shown(d, "InGameMenu"));
    EXPECT_EQ(Shown(d, "PressAndHoldTutorial"), c.tutorial);
    EXPECT_EQ(Game(d, "TutorialPlayedAndEnd"), !c.tutorial);
    EXPECT_EQ(EventNames(d), std::vector<std::string>{"level_start"});
    EXPECT_TRUE(Playing(d, "Run"));
    const json* buffalo = HerdAnimal(d, "TutorialBuffalo");
    EXPECT_EQ(buffalo != nullptr, c.tutorial);
    if (buffalo) {
        EXPECT_EQ((*buffalo)["tag"], "animal");
    }

    // It starts just ahead, so the first flight's catch lands on it.
    PlayResult caught = play(kCatch + 0.2);
    ASSERT_EQ(caught.process.exitCode, 0) << caught.process.Describe();
    if (c.tutorial) {
        EXPECT_EQ(RiddenName(caught.dump), "TutorialBuffalo");
    } else {
        EXPECT_NE(RiddenName(caught.dump), "TutorialBuffalo");
        EXPECT_TRUE(Flying(caught.dump)) << "nothing else is in reach of that catch";
    }
}

INSTANTIATE_TEST_SUITE_P(, TutorialRun,
                         testing::Values(TutorialCase{"FirstLaunch", -1, true},
                                         TutorialCase{"FifthRunStillTeaches", 5, true},
                                         TutorialCase{"SixthRunIsPlain", 6, false}),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace vt::e2e
