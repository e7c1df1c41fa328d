#include <gtest/gtest.h>

#include <string>

#include "platform/core/JsonDepth.h"

namespace vt {
namespace {

TEST(JsonDepthAtMost, CountsArraysAndObjectsButNotBracketsInStrings) {
    struct Case {
        std::string text;
        int maxDepth;
        bool within;
    } cases[] = {
        {"", 0, true},
        {"3", 0, true},
        {"{}", 0, false},
        {R"({"a": [1, {"b": []}]})", 4, true},
        {R"({"a": [1, {"b": []}]})", 3, false},
        {"[[]][[]]", 2, true},  // siblings do not add up
        {R"(["[[[[", "{{{{"])", 1, true},
        {R"(["a\"[[[["])", 1, true},     // an escaped quote does not end the string
        {R"(["a\\", [[]]])", 2, false},  // an escaped backslash does
        {"]]]]}}}}[[", 2, true},         // stray closers do not buy depth back
        {std::string(100000, '[') + std::string(100000, ']'), 64, false},
    };
    for (const Case& c : cases)
        EXPECT_EQ(JsonDepthAtMost(c.text, c.maxDepth), c.within) << c.text.substr(0, 40);
}

}  // namespace
}  // namespace vt
