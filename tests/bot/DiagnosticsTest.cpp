// The diagnostics are asked for on the command line and change nothing in the play: the same
// seed plays the same runs with them on or off, and only the lines asked for appear.
#include <gtest/gtest.h>

#include <fstream>
#include <string>
#include <vector>

#include "ChildProcess.h"
#include "GameFolder.h"

namespace vt::bot {
namespace {

using e2e::GameFolder;
using e2e::ProcessResult;

// Plays the same seeded two-run game twice through the built program, once plain and once with the
// flags of a table row, each in its own folder. The lines on standard error are then counted by
// prefix to see which diagnostics the flags brought out, and the run lists in the two state dumps
// are compared for equality.
int CountStarting(const ProcessResult& r, const std::string& prefix) {
    int n = 0;
    // Searching backwards from position 0 can match only at the start of the line, and the
    // comparison adds 1 or 0.
    for (const std::string& line : r.ErrLines()) n += line.rfind(prefix, 0) == 0;
    return n;
}

// One row: the flags to add, and which four kinds of line they must bring out or leave out.
struct Diagnostics {
    std::vector<std::string> flags;
    bool runLines, jumpLines, loadTimes, coinWrites;
};

// googletest prints the parameter with this when a case fails, so the flags show up by name.
std::ostream& operator<<(std::ostream& os, const Diagnostics& d) {
    os << "flags:";
    for (const auto& f : d.flags) os << " " << f;
    return os;
}

class DiagnosticsOnTheCommandLine : public ::testing::TestWithParam<Diagnostics> {};

TEST_P(DiagnosticsOnTheCommandLine, PrintOnlyWhatWasAskedAndPlayTheSameRuns) {
    const Diagnostics& d = GetParam();
    // Two folders, so the coins and counters stored by the first game cannot alter the second.
    GameFolder quiet, loud;
    const std::vector<std::string> base{"--headless", "--autoplay", "--runs", "2", "--seed", "5"};
    auto plainArgs = base;
    plainArgs.insert(plainArgs.end(), {"--dump-state", quiet.Scratch("dump.json")});
    ProcessResult plain = quiet.Vantoola(plainArgs);
    auto args = base;
    args.insert(args.end(), d.flags.begin(), d.flags.end());
    args.insert(args.end(), {"--dump-state", loud.Scratch("dump.json")});
    ProcessResult traced = loud.Vantoola(args);
    ASSERT_EQ(plain.exitCode, 0) << plain.Describe();
    ASSERT_EQ(traced.exitCode, 0) << traced.Describe();

    EXPECT_EQ(CountStarting(plain, "autoplay run"), 0);
    EXPECT_EQ(CountStarting(plain, "coin-write"), 0);
    EXPECT_EQ(CountStarting(plain, "vantoola: frame with a scene load"), 0);

    // Two runs were asked for, so two lines are expected; the other kinds need only appear at
    // least once.
    EXPECT_EQ(CountStarting(traced, "autoplay run ") == 2, d.runLines) << traced.err;
    EXPECT_EQ(CountStarting(traced, "  jump t=") > 0, d.jumpLines);
    EXPECT_EQ(CountStarting(traced, "vantoola: frame with a scene load") > 0, d.loadTimes);
    EXPECT_EQ(CountStarting(traced, "coin-written ") > 0, d.coinWrites);

    // The runs themselves are the same, figure for figure.
    auto runs = [](const GameFolder& g) {
        std::ifstream in(g.Scratch("dump.json"));
        nlohmann::json dump = nlohmann::json::parse(in);
        nlohmann::json out = nlohmann::json::array();
        for (auto r : dump["autoplay"]["runs"]) {
            // Memory figures belong to the process and can differ between identical plays, so they
            // would spoil an exact comparison.
            r.erase("memory");
            out.push_back(r);
        }
        return out;
    };
    EXPECT_EQ(runs(quiet), runs(loud));
}

INSTANTIATE_TEST_SUITE_P(Flags, DiagnosticsOnTheCommandLine,
                         ::testing::Values(Diagnostics{{"--verbose"}, true, false, true, false},
                                           Diagnostics{{"--verbose=2"}, true, true, true, false},
                                           Diagnostics{{"--verbose=0"}, false, false, false, false},
                                           Diagnostics{
                                               {"--log-coin-writes"}, false, false, false, true}));

}  // namespace
}  // namespace vt::bot
