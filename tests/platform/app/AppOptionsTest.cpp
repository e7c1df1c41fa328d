/*
 * Gives argument lists to ParseAppOptions, which returns the options or, on refusal, nothing and a
 * message in `error`. The tests cover the verbosity levels, options that need a value, and values
 * that are missing or empty.
 */
#include <gtest/gtest.h>

#include "platform/app/AppOptions.h"

namespace vt {
namespace {

// `verbose` is compared only when `ok` is true; in the refused rows it is just filled with 0.
struct DiagnosticsCase {
    std::vector<std::string> args;
    bool ok;
    int verbose;
};

TEST(AppOptions, DiagnosticsAreCommandLineSwitches) {
    const DiagnosticsCase cases[] = {
        {{"--headless"}, true, 0},
        {{"--headless", "--verbose"}, true, 1},
        {{"--verbose=3", "--headless"}, true, 3},
        {{"--verbose=0"}, true, 0},
        {{"--verbose=two"}, false, 0},
        {{"--verbose=-1"}, false, 0},
        {{"--verbose", "2"}, false, 0},  // the level is part of the switch
        // The autopilot's options are its own: without its claim they are unknown here.
        {{"--log-coin-writes", "--autoplay"}, false, 0},
    };
    for (const DiagnosticsCase& c : cases) {
        std::string error;
        auto o = ParseAppOptions(c.args, error);
        SCOPED_TRACE(testing::PrintToString(c.args));
        ASSERT_EQ(o.has_value(), c.ok) << error;
        // A refused list has no options to look at, so the case ends once the message is known not
        // to be empty.
        if (!o) {
            EXPECT_FALSE(error.empty());
            continue;
        }
        EXPECT_EQ(o->verbose, c.verbose);
    }
    std::string error;
    EXPECT_EQ(ParseAppOptions({"--camera-trace", "trace.txt"}, error)->cameraTrace, "trace.txt");
    // A value option at the end of the list has nothing to take and is refused.
    EXPECT_FALSE(ParseAppOptions({"--headless", "--camera-trace"}, error));
    EXPECT_EQ(ParseAppOptions({"--frame-times", "t.txt"}, error)->frameTimes, "t.txt");
    EXPECT_FALSE(ParseAppOptions({"--frame-times"}, error));
}

TEST(AppOptions, AnEmptyValueIsRefusedNotTakenAsNoOption) {
    // What an unset shell variable gives ("--input $SCRIPT").
    const std::vector<std::string> cases[] = {
        {"--headless", "--input", ""},        {"--headless", "--dump-state", ""},
        {"--headless", "--screenshot", ""},   {"--record", ""},
        {"--headless", "--camera-trace", ""}, {"--data-dir", ""},
    };
    for (const auto& args : cases) {
        std::string error;
        EXPECT_FALSE(ParseAppOptions(args, error)) << testing::PrintToString(args);
        // The empty value is last in each list, so the entry before it is the option the message
        // must name: "--input" at index 1 in the first list.
        EXPECT_NE(error.find(args[args.size() - 2]), std::string::npos) << error;
    }
}

}  // namespace
}  // namespace vt
