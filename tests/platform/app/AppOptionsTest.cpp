#include <gtest/gtest.h>

#include "platform/app/AppOptions.h"

namespace vt {
namespace {

struct DiagnosticsCase {
    std::vector<std::string> args;
    bool ok;
    int verbose;
    bool logCoinWrites;
};

TEST(AppOptions, DiagnosticsAreCommandLineSwitches) {
    const DiagnosticsCase cases[] = {
        {{"--headless"}, true, 0, false},
        {{"--headless", "--verbose"}, true, 1, false},
        {{"--verbose=3", "--headless"}, true, 3, false},
        {{"--verbose=0"}, true, 0, false},
        {{"--log-coin-writes", "--autoplay"}, true, 0, true},
        {{"--verbose=two"}, false, 0, false},
        {{"--verbose=-1"}, false, 0, false},
        {{"--verbose", "2"}, false, 0, false},  // the level is part of the switch
    };
    for (const DiagnosticsCase& c : cases) {
        std::string error;
        auto o = ParseAppOptions(c.args, error);
        SCOPED_TRACE(testing::PrintToString(c.args));
        ASSERT_EQ(o.has_value(), c.ok) << error;
        if (!o) {
            EXPECT_FALSE(error.empty());
            continue;
        }
        EXPECT_EQ(o->verbose, c.verbose);
        EXPECT_EQ(o->logCoinWrites, c.logCoinWrites);
    }
    std::string error;
    EXPECT_EQ(ParseAppOptions({"--camera-trace", "trace.txt"}, error)->cameraTrace, "trace.txt");
    EXPECT_FALSE(ParseAppOptions({"--headless", "--camera-trace"}, error));
}

TEST(AppOptions, AnEmptyValueOrZeroRunsIsRefusedNotTakenAsNoOption) {
    // What an unset shell variable gives ("--input $SCRIPT"), and a run count that would mean
    // playing on forever.
    const std::vector<std::string> cases[] = {
        {"--headless", "--input", ""},
        {"--headless", "--dump-state", ""},
        {"--headless", "--screenshot", ""},
        {"--record", ""},
        {"--headless", "--camera-trace", ""},
        {"--data-dir", ""},
        {"--headless", "--autoplay", "--runs", "0"},
    };
    for (const auto& args : cases) {
        std::string error;
        EXPECT_FALSE(ParseAppOptions(args, error)) << testing::PrintToString(args);
        EXPECT_NE(error.find(args[args.size() - 2]), std::string::npos) << error;
    }
    std::string error;
    auto o = ParseAppOptions({"--headless", "--autoplay", "--runs", "1"}, error);
    ASSERT_TRUE(o) << error;
    EXPECT_EQ(o->autoplayRuns, 1);
}

}  // namespace
}  // namespace vt
