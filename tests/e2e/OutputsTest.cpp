// What a run leaves behind when its outputs cannot be written, and the runs the loop cannot
// count: every failure ends the run through its quit step, with one line and a non-zero exit,
// and never leaves a part-written file where the output should be.
#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <optional>
#include <sstream>

#include "GameFolder.h"

namespace vt::e2e {
namespace {

namespace fs = std::filesystem;
using nlohmann::json;

// The same arguments, run where `folder` is a tmpfs with no byte left: a private mount in a
// fresh mount namespace, so nothing outside the run sees it. Afterwards the files left there
// are listed on standard output. nullopt when this machine cannot make such a mount.
std::optional<std::vector<std::string>> OnAFullDisk(const std::string& folder,
                                                    std::vector<std::string> argv) {
    // Probed once per process and remembered, so the full-disk cases share one answer. It is true
    // only if both the namespace and the mount succeed.
    static const bool canMount = [] {
        const std::string probe = testing::TempDir() + "vantoola-mount-probe";
        fs::create_directories(probe);
        // An ordinary user may mount only as root of a user namespace of their own, which -r sets
        // up; root needs no mapping.
        const std::string map = geteuid() == 0 ? "" : " -r";
        const bool ok = std::system(("unshare -m" + map + " sh -c 'mount -t tmpfs tmpfs " + probe +
                                     "' >/dev/null 2>&1")
                                        .c_str()) == 0;
        // The probe's mount went away with its namespace, so what is left here is a plain empty
        // folder.
        fs::remove(probe);
        return ok;
    }();
    if (!canMount) return std::nullopt;
    std::vector<std::string> wrapped = {"/usr/bin/unshare", "-m"};
    // Must make the same choice as the probe, or the probe's answer would not hold for this
    // command.
    if (geteuid() != 0) wrapped.push_back("-r");
    // The word after the script becomes $0, the folder, and the rest become "$@", the command.
    // Exit code 99 marks a failed mount. cat writes zeros until the 64k are used up, and its error
    // is dropped. rc keeps the command's exit code from being replaced by that of ls, and -A lists
    // dot files too, so a hidden leftover shows. The listing has to happen in here, because the
    // mount is gone once the shell ends.
    for (std::string a : {"/bin/sh", "-c",
                          "mount -t tmpfs -o size=64k tmpfs \"$0\" || exit 99; "
                          "cat /dev/zero > \"$0/fill\" 2>/dev/null; "
                          "\"$@\"; rc=$?; ls -A \"$0\"; exit $rc"})
        wrapped.push_back(a);
    wrapped.push_back(folder);
    wrapped.insert(wrapped.end(), argv.begin(), argv.end());
    return wrapped;
}

// ---- a failed output still ends through the quit step -----------------------------------------

TEST(EveryEnding, AFailedScreenshotStillQuitsFlushesAndDumps) {
    GameFolder g;
    const std::string dump = g.Scratch("dump.json");
    // The folder "missing" is never created, so the screenshot fails while the dump, asked for in
    // the same run, can still be written.
    ProcessResult r = g.Vantoola({"--headless", "--frames", "20", "--screenshot",
                                  g.Scratch("missing/shot.png"), "--dump-state", dump});
    ASSERT_FALSE(r.crashed) << r.Describe();
    EXPECT_EQ(r.exitCode, 1) << r.Describe();
    const auto lines = r.GameLines();
    ASSERT_EQ(lines.size(), 1u) << r.Describe();
    EXPECT_NE(lines[0].find("missing/shot.png"), std::string::npos) << lines[0];
    // The quit step ran: leaving schedules the reminders, and the dump shows them.
    const json d = json::parse(ReadFile(dump), nullptr, false);
    ASSERT_TRUE(d.is_object()) << "the state dump is written after a failed screenshot";
    EXPECT_EQ(d["notifications"].size(), 16u);
    // All 20 frames were played; the failure did not cut the run short.
    EXPECT_EQ(d["frame"], 20);
    // A second process reads the reminders back from the game folder, so they were saved and not
    // merely held in memory when the dump was made.
    const ProcessResult listed = g.Vantoola({"notifications"});
    EXPECT_EQ(std::count(listed.out.begin(), listed.out.end(), '\n'), 16) << listed.Describe();
}

// ---- outputs that cannot be written --------------------------------------------------------

enum class Output { Dump, Screenshot, Recording, CameraTrace };
// What stands in the way: the parent folder does not exist, a folder already has the target's
// name, or the disk has no room.
enum class Failure { MissingFolder, FolderAsTarget, FullDisk };

struct OutputCase {
    Output output;
    Failure failure;
};

// The enumerators index these arrays, so both orders must stay in step: Recording with FullDisk
// reads outputs[2] and failures[2] and prints "recording / full disk".
std::ostream& operator<<(std::ostream& os, const OutputCase& c) {
    const char* outputs[] = {"dump", "screenshot", "recording", "camera trace"};
    const char* failures[] = {"missing folder", "folder as target", "full disk"};
    return os << outputs[int(c.output)] << " / " << failures[int(c.failure)];
}

class FailedOutput : public ::testing::TestWithParam<OutputCase> {};

// Sets up the obstacle, builds the command for one output, runs it, and then checks the exit code,
// the single error line and what remains in the folder.
TEST_P(FailedOutput, ExitsNonZeroInOneLineAndLeavesNoPartFile) {
    const OutputCase& c = GetParam();
    GameFolder g;
    const std::string folder = g.Scratch(c.failure == Failure::MissingFolder ? "missing" : "out");
    if (c.failure != Failure::MissingFolder) fs::create_directories(folder);
    const std::string target = folder + "/result";
    // A folder takes the very name that the output file should get.
    if (c.failure == Failure::FolderAsTarget) fs::create_directories(target);

    // env accepts NAME=value words before the command, so a variable can be set for this run
    // alone.
    std::vector<std::string> argv = {"/usr/bin/env"};
    // Recording is the one output run without --headless, so it needs a video driver even where
    // there is no display.
    if (c.output == Output::Recording && !std::getenv("DISPLAY"))
        argv.push_back("SDL_VIDEODRIVER=offscreen");
    argv.push_back(VANTOOLA_BINARY);
    switch (c.output) {
        case Output::Dump:
            argv.insert(argv.end(), {"--headless", "--frames", "10", "--dump-state", target});
            break;
        case Output::Screenshot:
            argv.insert(argv.end(), {"--headless", "--frames", "10", "--screenshot", target});
            break;
        case Output::Recording:
            argv.insert(argv.end(), {"--frames", "10", "--record", target});
            break;
        case Output::CameraTrace:
            argv.insert(argv.end(), {"--headless", "--frames", "10", "--camera-trace", target});
            break;
    }
    argv.insert(argv.end(), {"--data-dir", g.dataDir()});
    if (c.failure == Failure::FullDisk) {
        // The mount covers `folder`, and `target` lies inside it, so the output meets the full
        // disk.
        auto wrapped = OnAFullDisk(folder, argv);
        if (!wrapped) GTEST_SKIP() << "no private tmpfs mount here (needs root or user namespaces)";
        argv = *wrapped;
    }
    ProcessResult r = RunProcess(argv, g.Scratch(""));
    ASSERT_FALSE(r.crashed) << r.Describe();
    // 99 comes from the wrapper's shell and means the mount failed, so the checks below would say
    // nothing about the game.
    ASSERT_NE(r.exitCode, 99) << "the full disk could not be made\n" << r.Describe();
    // A failed output exits with 1; a run refused before it starts exits with 2, as LoopLimits
    // checks.
    EXPECT_EQ(r.exitCode, 1) << r.Describe();
    const auto lines = r.GameLines();
    ASSERT_EQ(lines.size(), 1u) << r.Describe();
    EXPECT_NE(lines[0].find(target), std::string::npos) << lines[0];
    switch (c.failure) {
        case Failure::MissingFolder:
            // The missing folder must not be created on the way to the error.
            EXPECT_FALSE(fs::exists(folder));
            break;
        case Failure::FolderAsTarget:
            EXPECT_TRUE(fs::is_directory(target));
            // The one entry allowed is the `result` folder made above.
            EXPECT_EQ(std::distance(fs::directory_iterator(folder), fs::directory_iterator()), 1)
                << "no temporary file left beside it";
            break;
        case Failure::FullDisk:
            // This is the listing printed by the wrapper's ls. The exact match also means that the
            // game printed nothing of its own to standard output.
            EXPECT_EQ(r.out, "fill\n") << "only the filler is left on the full disk";
            break;
    }
}

// Every output meets every failure: 4 times 3, twelve cases.
INSTANTIATE_TEST_SUITE_P(Outputs, FailedOutput,
                         ::testing::Values(OutputCase{Output::Dump, Failure::MissingFolder},
                                           OutputCase{Output::Dump, Failure::FolderAsTarget},
                                           OutputCase{Output::Dump, Failure::FullDisk},
                                           OutputCase{Output::Screenshot, Failure::MissingFolder},
                                           OutputCase{Output::Screenshot, Failure::FolderAsTarget},
                                           OutputCase{Output::Screenshot, Failure::FullDisk},
                                           OutputCase{Output::Recording, Failure::MissingFolder},
                                           OutputCase{Output::Recording, Failure::FolderAsTarget},
                                           OutputCase{Output::Recording, Failure::FullDisk},
                                           OutputCase{Output::CameraTrace, Failure::MissingFolder},
                                           OutputCase{Output::CameraTrace, Failure::FolderAsTarget},
                                           OutputCase{Output::CameraTrace, Failure::FullDisk}));

TEST(Outputs, AGoodDumpReplacesTheOldOneWhole) {
    GameFolder g;
    const std::string dump = g.Scratch("dump.json");
    // The stream is a temporary, closed at the end of this statement, so the whole old file is on
    // disk before the game runs.
    std::ofstream(dump) << std::string(1 << 20, 'x');  // longer than any dump: no tail may stay
    ProcessResult r = g.Vantoola({"--headless", "--frames", "10", "--dump-state", dump});
    ASSERT_EQ(r.exitCode, 0) << r.Describe();
    // With exceptions turned off, a parse error gives a discarded value that is no object, so
    // leftover x's after the JSON would fail here.
    EXPECT_TRUE(json::parse(ReadFile(dump), nullptr, false).is_object());
    for (const auto& e : fs::directory_iterator(g.Scratch("")))
        EXPECT_EQ(e.path().filename().string().find(".tmp-"), std::string::npos) << e.path();
}

// ---- runs the loop cannot count ------------------------------------------------------------

TEST(LoopLimits, RunsTheLoopCannotCountAreRefusedBeforeTheyStart) {
    GameFolder g;
    // The frame count is time over frame time: 300000 s at 0.0001 s is 3e9 frames, and 40000000 s
    // at 60 frames a second is 2.4e9, both above 2147483647, the largest signed 32-bit number.
    // `mentions` is what the error line must contain; "t" is looked for with its quotes, since the
    // bare letter would match nearly any message.
    struct Case {
        std::vector<std::string> args;
        const char* script;  // nullptr: no input script
        const char* mentions;
    } cases[] = {
        {{"--seconds", "1e300"}, nullptr, "--seconds"},
        {{"--seconds", "40000000"}, nullptr, "--seconds"},
        {{}, R"({"frameTime": 1e-300, "events": [{"t": 0.5, "type": "press"}]})", "frameTime"},
        {{}, R"({"frameTime": 0.0001, "events": [{"t": 300000, "type": "press"}]})", "\"t\""},
        {{"--seconds", "300000"}, R"({"frameTime": 0.0001, "events": []})", "--seconds"},
    };
    int n = 0;
    for (const Case& c : cases) {
        // The cases share one dump path, so the check that no dump exists relies on no earlier
        // case having written one.
        std::vector<std::string> args = {"--headless", "--dump-state", g.Scratch("dump.json")};
        args.insert(args.end(), c.args.begin(), c.args.end());
        if (c.script) {
            // Numbered so that each script gets a file of its own.
            const std::string path = g.Scratch("script-" + std::to_string(++n) + ".json");
            std::ofstream(path) << c.script;
            args.insert(args.end(), {"--input", path});
        }
        ProcessResult r = g.Vantoola(args);
        // Labels the failures below with the case. Rows without a script must have at least two
        // arguments, because args[1], the value, is the label.
        SCOPED_TRACE(c.script ? c.script : c.args[1]);
        EXPECT_EQ(r.exitCode, 2) << r.Describe();
        const auto lines = r.GameLines();
        ASSERT_EQ(lines.size(), 1u) << r.Describe();
        EXPECT_NE(lines[0].find(c.mentions), std::string::npos) << lines[0];
        EXPECT_FALSE(fs::exists(g.Scratch("dump.json"))) << "refused before the run started";
    }
    // The largest run that fits still starts (and is cut short here by a quit).
    ProcessResult fits = g.Vantoola({"--headless", "--seconds", "35000000", "--input", [&] {
                                         // At 60 frames a second 35000000 s is 2.1e9 frames, just
                                         // under 2147483647. The quit at 0.1 s keeps the test
                                         // short.
                                         const std::string path = g.Scratch("quit.json");
                                         std::ofstream(path)
                                             << R"({"events": [{"t": 0.1, "type": "quit"}]})";
                                         return path;
                                     }()});
    // Exit code 0 shows that the run was accepted and ended by the scripted quit.
    EXPECT_EQ(fits.exitCode, 0) << fits.Describe();
}

}  // namespace
}  // namespace vt::e2e
