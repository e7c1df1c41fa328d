/*
 * Checks that EscapeControl turns control characters into visible escapes, and that Log stores the
 * same escaped text, while ordinary UTF-8 and a cut-off sequence pass unchanged.
 */
#include <gtest/gtest.h>

#include <string>

#include "platform/core/Log.h"

namespace vt {
namespace {

using namespace std::string_literals;

TEST(Log, ControlCharactersFromInputCannotSplitCutOrSteerALine) {
    // The NUL case needs the s suffix, since a plain literal would convert to a string ending at
    // "cut".
    struct Case {
        std::string in, out;
    } cases[] = {
        {"unknown type \"a\nb\"", "unknown type \"a\\nb\""},
        {"cut\0here"s, "cut\\x00here"},
        {"\x1b[2J\x1b]0;title\x07", "\\x1b[2J\\x1b]0;title\\x07"},
        {"tab\tcr\rdel\x7f", "tab\\tcr\\rdel\\x7f"},
        {"c1 \xc2\x9b"
         "31m",
         "c1 \\u009b31m"},                                           // CSI in its 8-bit form
        {"Zebra 🦓 é \xc2\xa0 ok", "Zebra 🦓 é \xc2\xa0 ok"},  // UTF-8 text stays as it is
        {"trailing \xc2", "trailing \xc2"},
    };
    Log::SetEcho(false);
    for (const Case& c : cases) {
        EXPECT_EQ(EscapeControl(c.in), c.out);
        // Emptied for each case so that entry 0 is the one just logged.
        Log::Clear();
        Log::Warning(c.in);
        ASSERT_EQ(Log::Entries().size(), 1u);
        EXPECT_EQ(Log::Entries()[0].text, c.out) << "what is kept is what is printed";
    }
    Log::Clear();
    // The echo is shared by the whole process, so it is turned back on for later tests.
    Log::SetEcho(true);
}

}  // namespace
}  // namespace vt
