// Replays are reproducible, and a bad input script is refused plainly.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <ostream>
#include <string>

#include "DumpQueries.h"
#include "GameFolder.h"
#include "Scenarios.h"

namespace vt::e2e {
namespace {

using nlohmann::json;

// The wall clock's part of a dump: when events were reported and reminders are due.
json WithoutTimeStamps(json d) {
    // The dump is taken by value, so the caller's copy keeps its times. A key the dump lacks is
    // inserted as null, and looping over null does nothing.
    for (json& e : d["analytics"]) e.erase("time");
    for (json& n : d["notifications"]) n.erase("fireTime");
    return d;
}

TEST(Replay, SameScriptAndSeedGiveTheSameDump) {
    // Far enough for jumps, a catch, slow motion, the herd spawning and rivals.
    const Script script = TutorialCatchRun().QuitAt(12.0);
    // Two folders, because a run stores coins and counters in its folder, and a second run there
    // would start from different data.
    GameFolder first, second;
    PlayResult a = first.Play(script), b = second.Play(script);
    ASSERT_EQ(a.process.exitCode, 0) << a.process.Describe();
    ASSERT_EQ(b.process.exitCode, 0) << b.process.Describe();
    EXPECT_EQ(WithoutTimeStamps(a.dump), WithoutTimeStamps(b.dump));
    // Compared whole, with no times removed, so nothing stored may depend on the wall clock.
    EXPECT_EQ(first.Prefs(), second.Prefs());

    // And the seed is what the herd is made of: another one rides elsewhere.
    Script other(Script::kSeed + 1);
    // The same moments as TutorialCatchRun, repeated here because that helper builds its script
    // with the default seed. Keep the two in step, or the positions could differ for a reason
    // other than the seed.
    other.Click(kStart, "StartButton").Release(kFirstJump).Press(kCatch).Release(kLetGo);
    PlayResult c = GameFolder().Play(other.QuitAt(12.0));
    ASSERT_EQ(c.process.exitCode, 0) << c.process.Describe();
    EXPECT_NE(a.dump["rider"]["position"], c.dump["rider"]["position"]);
}

struct DamagedScript {
    const char* name;
    std::string content;  // what the file holds
    const char* says;     // part of the one error line
};
// GoogleTest finds this by argument-dependent lookup, so it must stay in the struct's namespace.
void PrintTo(const DamagedScript& c, std::ostream* os) { *os << c.name; }

class DamagedInput : public testing::TestWithParam<DamagedScript> {};

TEST_P(DamagedInput, OneClearErrorLineAndAFailingExit) {
    const DamagedScript& c = GetParam();
    GameFolder folder;
    const std::string path = folder.Scratch("damaged.json");
    // The unnamed stream closes at the end of this statement, so the file is complete before the
    // game opens it. Binary mode keeps line-ending bytes as given.
    std::ofstream(path, std::ios::binary) << c.content;
    const std::string dump = folder.Scratch("dump.json");
    ProcessResult r = folder.Vantoola({"--headless", "--input", path, "--dump-state", dump});

    EXPECT_FALSE(r.crashed) << r.Describe();
    EXPECT_NE(r.exitCode, 0) << r.Describe();
    // Fatal on a mismatch, since the next line indexes the first entry.
    ASSERT_EQ(r.ErrLines().size(), 1u) << r.Describe();
    const std::string line = r.ErrLines()[0];
    EXPECT_NE(line.find(path), std::string::npos) << line;
    EXPECT_NE(line.find(c.says), std::string::npos) << line;
    // Refused before anything ran: no dump, nothing stored.
    EXPECT_FALSE(std::filesystem::exists(dump));
    EXPECT_FALSE(std::filesystem::exists(folder.dataDir()));
}

// The garbage case passes its length, 11, because the text holds NUL bytes: built from the pointer
// alone it would stop after eight. The quotes inside "\"t\"" matter too, as a bare t would match
// almost any message. The case names become test names, so they must be unique and use only
// letters and digits.
INSTANTIATE_TEST_SUITE_P(
    , DamagedInput,
    testing::Values(
        DamagedScript{"Empty", "", "not valid JSON"},
        DamagedScript{"CutShort", R"({"seed": 7, "events": [{"t": 0.5, "type": "cli)",
                      "not valid JSON"},
        DamagedScript{"BinaryGarbage", std::string("\x89PNG\r\n\x1a\n\0\0\xff", 11),
                      "not valid JSON"},
        DamagedScript{"TopLevelArray", "[]", "object"},
        DamagedScript{"NoEvents", R"({"seed": 7})", "\"events\""},
        DamagedScript{"UnknownType", R"({"events": [{"t": 1, "type": "jump"}]})", "jump"},
        DamagedScript{"NegativeTime", R"({"events": [{"t": -1, "type": "press"}]})", "\"t\""},
        DamagedScript{"ZeroFrameTime", R"({"frameTime": 0, "events": []})", "frameTime"},
        DamagedScript{"ClickWithoutTarget", R"({"events": [{"t": 1, "type": "click"}]})", "target"},
        DamagedScript{"NegativeSeed", R"({"seed": -3, "events": []})", "seed"}),
    [](const auto& info) { return std::string(info.param.name); });

// Outside the table because each case there writes its file first, while here the path must stay
// absent.
TEST(DamagedInputFile, MissingScriptIsRefusedTheSameWay) {
    GameFolder folder;
    const std::string path = folder.Scratch("no-such-script.json");
    ProcessResult r = folder.Vantoola({"--headless", "--input", path});
    EXPECT_FALSE(r.crashed) << r.Describe();
    EXPECT_NE(r.exitCode, 0);
    ASSERT_EQ(r.ErrLines().size(), 1u) << r.Describe();
    EXPECT_NE(r.ErrLines()[0].find(path), std::string::npos);
}

TEST(DamagedInputFile, ClickOnAHiddenObjectWarnsAndPlaysOn) {
    GameFolder folder;
    // RETRY exists but is hidden in the menu; the other name exists nowhere.
    PlayResult r = folder.Play(Script()
                                   .Click(0.3, "RetryButton")
                                   .Click(0.4, "NoSuchButton")
                                   .Click(kStart, "StartButton")
                                   .QuitAt(1.0));
    // An unusable click target is not a script error: the run finishes normally and only logs.
    ASSERT_EQ(r.process.exitCode, 0) << r.process.Describe();
    std::vector<std::string> warnings = LogTexts(r.dump, "warning");
    // One warning per bad click, in the order of their times, 0.3 then 0.4.
    ASSERT_EQ(warnings.size(), 2u) << r.dump["log"].dump();
    EXPECT_NE(warnings[0].find("RetryButton"), std::string::npos) << warnings[0];
    EXPECT_NE(warnings[1].find("NoSuchButton"), std::string::npos) << warnings[1];
    // The click at 0.5 still starts the run, well before the quit at 1.0.
    EXPECT_EQ(Game(r.dump, "IsStart"), true);
}

}  // namespace
}  // namespace vt::e2e
