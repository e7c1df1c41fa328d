/*
 * Checks which paths ReadRegularFile accepts, by building one entry of each kind in a temporary
 * folder and running them through a single table. Each row gives the expected outcome and, for a
 * refusal, the words its error line must hold. The folder is removed at the end.
 */
#include <gtest/gtest.h>
#include <stdlib.h>
#include <sys/stat.h>

#include <filesystem>
#include <fstream>

#include "platform/core/FileRead.h"

namespace vt {
namespace {
namespace fs = std::filesystem;

TEST(ReadRegularFile, ReadsOnlyAPlainFileUpToItsLimit) {
    // mkdtemp overwrites the X characters in place, so the pattern has to be a mutable string that
    // outlives the call.
    std::string pattern = (fs::temp_directory_path() / "vantoola-read-XXXXXX").string();
    const fs::path dir = mkdtemp(pattern.data());
    std::ofstream(dir / "ten") << "0123456789";
    // One byte over the limit of 10 passed below, while "ten" sits exactly on it and must still be
    // read.
    std::ofstream(dir / "eleven") << "0123456789!";
    fs::create_symlink(dir / "ten", dir / "link");
    fs::create_directory(dir / "folder");
#ifndef __EMSCRIPTEN__  // under node, mkfifo makes a plain file
    ASSERT_EQ(mkfifo((dir / "fifo").c_str(), 0600), 0);
#endif
    struct Case {
        fs::path path;
        FileRead outcome;
        const char* why;  // in the error line
    } cases[] = {
        {dir / "ten", FileRead::Done, ""},
        {dir / "missing", FileRead::Missing, ""},
        {dir / "eleven", FileRead::Refused, "larger than 10 bytes"},
        {dir / "link", FileRead::Refused, "symbolic link"},
        {dir / "folder", FileRead::Refused, "not a regular file"},
#ifndef __EMSCRIPTEN__
        {dir / "fifo", FileRead::Refused, "not a regular file"},  // waiting would hang here
#endif
        {"/dev/zero", FileRead::Refused, "not a regular file"},  // would never end
    };
    for (const Case& c : cases) {
        // The old content is there so that a refusal has to clear the text, not merely leave it
        // alone.
        std::string text = "old", error;
        EXPECT_EQ(ReadRegularFile(c.path, 10, &text, &error), c.outcome) << c.path;
        if (c.outcome == FileRead::Done) {
            EXPECT_EQ(text, "0123456789");
        }
        if (c.outcome == FileRead::Refused) {
            EXPECT_TRUE(text.empty()) << c.path;
            // Searching backwards from position 0 can only match at the start, so this is a prefix
            // test.
            EXPECT_EQ(error.rfind("cannot read " + c.path.string() + ": ", 0), 0u) << error;
            EXPECT_NE(error.find(c.why), std::string::npos) << error;
        }
    }
    fs::remove_all(dir);
}

}  // namespace
}  // namespace vt
