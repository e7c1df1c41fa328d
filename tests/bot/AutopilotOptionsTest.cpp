// The autopilot's options reach it through the engine's parser, which knows none of them.
#include <gtest/gtest.h>

#include "bot/AutopilotOptions.h"
#include "platform/app/AppOptions.h"

namespace vt::bot {
namespace {

// Feeds a table of command lines to ParseAppOptions, with a callback that passes the arguments,
// the index and the error string on to AutopilotOptions::Claim. Each row gives the exact error
// text or, where parsing succeeds, the run count and the coin-write flag that must come out.
TEST(AutopilotOptions, TheEnginesParserHandsThemOverAndKeepsItsOwn) {
    const char* kRunsError =
        "--runs needs a whole number >= 1 (leave it out to play on until stopped)";
    struct Case {
        std::vector<std::string> args;
        const char* error;  // empty: parsed
        int runs;
        bool logCoinWrites;
    };
    const Case cases[] = {
        {{"--headless", "--autoplay"}, "", 0, false},
        {{"--log-coin-writes", "--autoplay", "--runs", "3", "--seed", "4"}, "", 3, true},
        {{"--autoplay", "--runs", "1"}, "", 1, false},
        // Zero would mean no limit: a run that never ends.
        {{"--runs", "0", "--headless"}, kRunsError, 0, false},
        {{"--autoplay", "--runs"}, "--runs needs a value", 0, false},
        {{"--runs", "-1"}, kRunsError, 0, false},
        {{"--runs", "two"}, kRunsError, 0, false},
        {{"--runs", ""}, kRunsError, 0, false},
        {{"--autoplay", "--wat"}, "unknown option --wat (see --help)", 0, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::PrintToString(c.args));
        // Fresh for every row, so a run count or message left by one command line cannot make the
        // next one pass or fail.
        AutopilotOptions pilot;
        std::string error;
        auto o = ParseAppOptions(c.args, error, [&](const auto& a, size_t i, std::string& e) {
            return pilot.Claim(a, i, e);
        });
        EXPECT_EQ(error, c.error);
        ASSERT_EQ(o.has_value(), error.empty());
        // A refused command line yields no options, so its message is the whole check.
        if (!o) continue;
        EXPECT_EQ(pilot.runs, c.runs);
        EXPECT_EQ(pilot.logCoinWrites, c.logCoinWrites);
        // The three rows that parse carry --autoplay, so at least one of these holds for each.
        EXPECT_TRUE(o->headless || o->autoplay || o->seed) << "the engine's own options still read";
    }
}

}  // namespace
}  // namespace vt::bot
