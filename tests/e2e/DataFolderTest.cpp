// The data folder a launch uses, and the lock that keeps a second game (or a `prefs set`) off a
// folder a game plays on: whatever stands in the way, the launch is refused in one line and
// nothing is written anywhere else.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "GameFolder.h"

namespace vt::e2e {
namespace {

namespace fs = std::filesystem;

const std::vector<std::string> kGame = {"--headless", "--frames", "5"};
const std::vector<std::string> kPrefsSet = {"prefs", "set", "coin", "--int", "5"};

TEST(DataFolder, AnEmptyFolderOrARelativeHomeIsRefusedAndNothingIsCreated) {
    GameFolder g;
    const std::string home = g.Scratch("home");
    fs::create_directories(home);
    struct Case {
        const char* what;
        std::string home;
        bool emptyOption;
        int exitCode;
    } cases[] = {
        // An unset shell variable: --data-dir "$DIR".
        {"--data-dir \"\"", home, true, 2},
        // HOME=rel: the folder would be made under whatever folder the game started in.
        {"a relative HOME", "rel", false, 1},
    };
    for (const Case& c : cases) {
        for (std::vector<std::string> args : {kGame, kPrefsSet}) {
            SCOPED_TRACE(std::string(c.what) + " " + args[0]);
            args.insert(args.begin(),
                        {"/usr/bin/env", "-u", "XDG_DATA_HOME", "HOME=" + c.home, VANTOOLA_BINARY});
            if (c.emptyOption) args.insert(args.end(), {"--data-dir", ""});
            const ProcessResult r = RunProcess(args, g.Scratch(""));
            EXPECT_EQ(r.exitCode, c.exitCode) << r.Describe();
            const auto lines = r.GameLines();
            ASSERT_EQ(lines.size(), 1u) << r.Describe();
            EXPECT_NE(lines[0].find(c.emptyOption ? "--data-dir" : "\"rel\""), std::string::npos)
                << lines[0];
        }
    }
    EXPECT_TRUE(fs::is_empty(home)) << "no data folder in the home folder";
    EXPECT_FALSE(fs::exists(g.Scratch("rel"))) << "none where the game was started either";
}

TEST(InstanceLock, AnythingThatKeepsTheLockFromBeingTakenRefusesTheLaunch) {
    GameFolder g;
    ASSERT_EQ(g.Vantoola(kGame).exitCode, 0);  // the folder and its store, as a player has them
    const fs::path lock = fs::path(g.dataDir()) / "instance.lock";
    const std::string elsewhere = g.Scratch("elsewhere.lock");
    for (const bool folder : {true, false}) {
        SCOPED_TRACE(folder ? "a folder" : "a symbolic link");
        fs::remove_all(lock);
        if (folder)
            fs::create_directory(lock);
        else
            fs::create_symlink(elsewhere, lock);
        std::vector<std::string> game = kGame;
        game.insert(game.end(), {"--dump-state", g.Scratch("dump.json")});
        for (const std::vector<std::string>& args : {game, kPrefsSet}) {
            const ProcessResult r = g.Vantoola(args);
            EXPECT_EQ(r.exitCode, 1) << r.Describe();
            const auto lines = r.GameLines();
            ASSERT_EQ(lines.size(), 1u) << r.Describe();
            EXPECT_NE(lines[0].find(lock.string()), std::string::npos) << lines[0];
        }
        EXPECT_FALSE(fs::exists(g.Scratch("dump.json"))) << "the refused game did not play";
        EXPECT_FALSE(fs::exists(elsewhere)) << "the link was not followed";
        EXPECT_EQ(g.Prefs()["coin"]["value"], "0") << "prefs set changed nothing";
    }
}

}  // namespace
}  // namespace vt::e2e
