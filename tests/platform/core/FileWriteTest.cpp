/*
 * Checks WriteFileAtomically on targets it must replace and on targets it must refuse. Both tests
 * work in a Folder, which makes a temporary directory and deletes it on leaving, and both finish
 * by counting its entries, so a leftover temporary file shows up as one too many.
 */
#include <gtest/gtest.h>
#include <stdlib.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <vector>

#include "platform/core/FileWrite.h"

namespace vt {
namespace {
namespace fs = std::filesystem;

// A file that cannot be opened reads as an empty string, so compare with non-empty text to prove
// that it exists.
std::string Read(const fs::path& p) {
    std::ifstream in(p, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

struct Folder {
    Folder() {
        std::string pattern = (fs::temp_directory_path() / "vantoola-write-XXXXXX").string();
        path = mkdtemp(pattern.data());
    }
    // remove_all deletes a symbolic link itself and does not follow it.
    ~Folder() { fs::remove_all(path); }
    // Counts direct entries only, with a link or a special file as one each.
    size_t Entries() const {
        return size_t(std::distance(fs::directory_iterator(path), fs::directory_iterator()));
    }
    fs::path path;
};

TEST(WriteFileAtomically, ReplacesTheTargetWholeAndNeverWritesThroughALink) {
    Folder f;
    const fs::path target = f.path / "out.json", elsewhere = f.path / "elsewhere";
    std::ofstream(elsewhere) << "keep me";
    fs::create_symlink(elsewhere, target);
    std::string error;
    ASSERT_TRUE(WriteFileAtomically(target, "new", &error)) << error;
    EXPECT_FALSE(fs::is_symlink(target)) << "the link is replaced, not followed";
    EXPECT_EQ(Read(target), "new");
    EXPECT_EQ(Read(elsewhere), "keep me");
    // The second write is shorter than the first and passes a mode, so it covers both the length
    // and the permission bits of a replaced file.
    ASSERT_TRUE(WriteFileAtomically(target, "x", &error, 0600)) << error;
    EXPECT_EQ(Read(target), "x") << "a shorter text leaves no tail of the longer one";
    struct stat st {};
    ASSERT_EQ(stat(target.c_str(), &st), 0);
    // The mask drops the file type bits that st_mode also carries.
    EXPECT_EQ(st.st_mode & 0777, 0600u);
    EXPECT_EQ(f.Entries(), 2u) << "no temporary file is left";
}

TEST(WriteFileAtomically, FailsInOneLineAndLeavesNothingBehind) {
    Folder f;
    fs::create_directory(f.path / "dir");
    // A FIFO, and a device node like /dev/null (only root may make one, and only root could
    // rename over the real one); under node either call may make a plain file instead.
    mkfifo((f.path / "pipe").c_str(), 0600);
    // The result is ignored because making the node may be refused; the checks below look at what
    // really exists.
    mknod((f.path / "null").c_str(), S_IFCHR | 0666, makedev(1, 3));
    const bool fifo = fs::is_fifo(f.path / "pipe");
    const bool device = fs::is_character_file(f.path / "null");
    // Adds two bools, giving 0 to 2 entries, whatever kind of file each call made.
    const size_t made = fs::exists(f.path / "pipe") + fs::exists(f.path / "null");
    struct Case {
        fs::path target;
        const char* why;
    };
    std::vector<Case> cases = {
        {f.path / "missing" / "out", "No such file"},
        {f.path / "dir", "folder"},
        {f.path / "dir" / "", "folder"},
    };
    // Never opened (an open would block) and never replaced by a plain file.
    if (fifo) cases.push_back({f.path / "pipe", "not a regular file"});
    if (device) cases.push_back({f.path / "null", "not a regular file"});
    for (const Case& c : cases) {
        std::string error;
        EXPECT_FALSE(WriteFileAtomically(c.target, "bytes", &error)) << c.target;
        // The line must name the full target, so that a user can tell which write failed.
        EXPECT_NE(error.find(c.target.string()), std::string::npos) << error;
        EXPECT_NE(error.find(c.why), std::string::npos) << error;
        EXPECT_EQ(error.find('\n'), std::string::npos);
    }
    EXPECT_TRUE(fs::is_directory(f.path / "dir"));
    EXPECT_TRUE(!fifo || fs::is_fifo(f.path / "pipe"));
    EXPECT_TRUE(!device || fs::is_character_file(f.path / "null"));
    // The folder "dir" plus whatever was made above: with both the pipe and the node present,
    // exactly 3.
    EXPECT_EQ(f.Entries(), 1u + made);
}

}  // namespace
}  // namespace vt
