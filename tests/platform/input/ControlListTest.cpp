// The README's controls table and the man page's controls are written from the one list that
// --help prints; a change to either side that the other lacks fails here with the text to paste.
#include <gtest/gtest.h>

#include <fstream>
#include <sstream>

#include "platform/input/ControlList.h"

namespace {

std::string ReadSource(const std::string& path) {
    std::ifstream in(std::string(VANTOOLA_SOURCE_DIR) + "/" + path);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

// The text from the line after `from` up to (not including) the first line starting `to`.
std::string Between(const std::string& text, const std::string& from, const std::string& to) {
    auto start = text.find(from + "\n");
    if (start == std::string::npos) return "(no line \"" + from + "\")";
    start += from.size() + 1;
    auto end = text.find("\n" + to, start);
    return end == std::string::npos ? text.substr(start) : text.substr(start, end - start + 1);
}

TEST(ControlList, TheReadmeAndTheManPageHoldTheListAsHelpPrintsIt) {
    struct Case {
        const char* file;
        const char* from;
        const char* to;
        std::string expected;
    };
    for (const Case& c : {
             Case{"README.md", "### Controls", "\n", "\n" + vt::ControlsAsMarkdown()},
             Case{"packaging/vantoola.6", ".SS Keyboard and gamepad", ".SH", vt::ControlsAsMan()},
         })
        EXPECT_EQ(Between(ReadSource(c.file), c.from, c.to), c.expected) << c.file;
}

TEST(ControlList, HelpLinesLineUpAndNameEveryKey) {
    std::string help = vt::ControlsAsHelp();
    std::istringstream lines(help);
    std::string line;
    size_t actionColumn = std::string::npos;
    for (const auto& c : vt::kControlList) {
        ASSERT_TRUE(std::getline(lines, line));
        EXPECT_EQ(line.rfind(std::string("  ") + c.keyboard, 0), 0u) << line;
        auto column = line.find(c.action);
        ASSERT_NE(column, std::string::npos) << line;
        if (actionColumn == std::string::npos) actionColumn = column;
        EXPECT_EQ(column, actionColumn) << line;
    }
    EXPECT_FALSE(std::getline(lines, line));
}

TEST(ControlList, ManPageEscapesTheMinusSign) {
    std::string man = vt::ControlsAsMan();
    EXPECT_NE(man.find("D\\-pad"), std::string::npos) << man;
    EXPECT_EQ(man.find("D-pad"), std::string::npos) << man;
}

}  // namespace
